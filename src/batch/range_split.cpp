#include "batch/range_split.hpp"

#include <algorithm>
#include <exception>
#include <istream>
#include <memory>

#include "batch/text_view_buffer.hpp"
#include "tables/csv_reader.hpp"

namespace norav {
namespace {

// Cuts the records after the header into at most parts ranges of about equal size, told where
// each record begins: a range ends before the first record that begins target bytes or more
// after its own start, the last at the end of the text.
class RangeCutter {
  public:
    RangeCutter(std::uint64_t headerEnd, std::uint64_t size, int parts)
        : start_(headerEnd),
          target_((size - headerEnd) / static_cast<std::uint64_t>(std::max(parts, 1)) + 1) {
        split_.HeaderEnd = headerEnd;
    }

    void Record(std::uint64_t at, std::uint64_t line) {
        if (line_ == 0) {
            line_ = line;
        } else if (at - start_ >= target_) {
            Close(at);
            start_ = at;
            line_ = line;
        }
    }

    RangeSplit Finish(std::uint64_t size) {
        if (line_ != 0) Close(size);
        return std::move(split_);
    }

  private:
    void Close(std::uint64_t end) { split_.Ranges.push_back({start_, end, line_}); }

    RangeSplit split_;
    std::uint64_t start_;
    std::uint64_t target_;
    std::uint64_t line_ = 0;  // of the range's first record; 0 before the first
};

// The ranges after the header, which the scorer's own reader reads: find(reader, headerEnd,
// cutter) tells the cutter where the records after it begin.
template <typename Find>
RangeSplit Ranges_of(const TextSource& source, std::uint64_t size, int parts, std::uint64_t skip,
                     const Find& find) {
    const std::unique_ptr<std::streambuf> buffer = source();
    std::istream in(buffer.get());
    CsvReader reader(in, CsvReader::DetectDelimiter, TextEncoding::Utf8);
    if (skip > 0) reader.Skip(skip);
    CsvRecord header;
    const std::uint64_t headerEnd = reader.Next(header) ? reader.Bytes_read() : 0;
    RangeCutter cutter(headerEnd, size, parts);
    if (headerEnd != 0) find(reader, headerEnd, cutter);
    return cutter.Finish(size);
}

TextSource View_source(std::string_view text) {
    return [text]() { return std::make_unique<TextViewBuffer>(text); };
}

}  // namespace

RangeSplit Split_at_records(std::string_view text, int parts, std::uint64_t skip) {
    return Split_at_records(View_source(text), text.size(), parts, skip);
}

RangeSplit Guess_split_at_records(std::string_view text, int parts, std::uint64_t skip) {
    return Guess_split_at_records(View_source(text), text.size(), parts, skip);
}

RangeSplit Split_at_records(const TextSource& source, std::uint64_t size, int parts,
                            std::uint64_t skip) {
    return Ranges_of(source, size, parts, skip,
                     [](CsvReader& reader, std::uint64_t, RangeCutter& cutter) {
                         CsvRecord record;
                         std::uint64_t at = 0;
                         try {
                             for (;;) {
                                 at = reader.Bytes_read();
                                 if (!reader.Next(record)) break;
                                 cutter.Record(at, record.Line);
                             }
                         } catch (const std::exception&) {
                             // The scorer meets the same fault and says where: the record the
                             // reader stopped at (whose line it had taken) is in a range, the first
                             // record too.
                             cutter.Record(at, record.Line);
                         }
                     });
}

RangeSplit Guess_split_at_records(const TextSource& source, std::uint64_t size, int parts,
                                  std::uint64_t skip) {
    return Ranges_of(source, size, parts, skip,
                     [&source, size](CsvReader&, std::uint64_t headerEnd, RangeCutter& cutter) {
                         // A pass of its own from the start.
                         const std::unique_ptr<std::streambuf> buffer = source();
                         std::streambuf& text = *buffer;
                         using Traits = std::streambuf::traits_type;
                         const std::uint64_t end = size;
                         std::uint64_t at = 0;
                         std::uint64_t line = 1;
                         const auto next = [&]() {
                             ++at;
                             return Traits::to_char_type(text.sbumpc());
                         };
                         // Past a line break: CR LF is one.
                         const auto pastBreak = [&](char c) {
                             ++line;
                             if (c == '\r' && at < end && text.sgetc() == Traits::to_int_type('\n'))
                                 next();
                         };
                         while (at < headerEnd) {
                             const char c = next();
                             if (c == '\r' || c == '\n') pastBreak(c);
                         }
                         bool quoted = false;
                         if (at < end) cutter.Record(at, line);
                         while (at < end) {
                             const char c = next();
                             if (c == '"') {
                                 quoted = !quoted;
                             } else if (c == '\r' || c == '\n') {
                                 pastBreak(c);
                                 if (!quoted && at < end) cutter.Record(at, line);
                             }
                         }
                     });
}

}  // namespace norav
