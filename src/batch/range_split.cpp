#include "batch/range_split.hpp"

#include <algorithm>
#include <exception>
#include <istream>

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
RangeSplit Ranges_of(std::string_view text, int parts, std::uint64_t skip, const Find& find) {
    TextViewBuffer buffer(text);
    std::istream in(&buffer);
    CsvReader reader(in, CsvReader::DetectDelimiter, TextEncoding::Utf8);
    if (skip > 0) reader.Skip(skip);
    CsvRecord header;
    const std::uint64_t headerEnd = reader.Next(header) ? reader.Bytes_read() : 0;
    RangeCutter cutter(headerEnd, text.size(), parts);
    if (headerEnd != 0) find(reader, static_cast<std::size_t>(headerEnd), cutter);
    return cutter.Finish(text.size());
}

}  // namespace

RangeSplit Split_at_records(std::string_view text, int parts, std::uint64_t skip) {
    return Ranges_of(text, parts, skip, [](CsvReader& reader, std::size_t, RangeCutter& cutter) {
        CsvRecord record;
        std::uint64_t at = 0;
        try {
            for (;;) {
                at = reader.Bytes_read();
                if (!reader.Next(record)) break;
                cutter.Record(at, record.Line);
            }
        } catch (const std::exception&) {
            // The scorer meets the same fault and says where: the record the reader stopped at
            // (whose line it had taken) is in a range, the first record too.
            cutter.Record(at, record.Line);
        }
    });
}

RangeSplit Guess_split_at_records(std::string_view text, int parts, std::uint64_t skip) {
    const auto find = [text](CsvReader&, std::size_t headerEnd, RangeCutter& cutter) {
        const std::size_t end = text.size();
        std::size_t at = 0;
        std::uint64_t line = 1;
        // Past a line break: CR LF is one.
        const auto pastBreak = [&](char c) {
            ++line;
            if (c == '\r' && at < end && text[at] == '\n') ++at;
        };
        while (at < headerEnd) {
            const char c = text[at++];
            if (c == '\r' || c == '\n') pastBreak(c);
        }
        bool quoted = false;
        if (at < end) cutter.Record(at, line);
        while (at < end) {
            const char c = text[at++];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\r' || c == '\n') {
                pastBreak(c);
                if (!quoted && at < end) cutter.Record(at, line);
            }
        }
    };
    return Ranges_of(text, parts, skip, find);
}

}  // namespace norav
