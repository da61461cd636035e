#include "batch/decoded_text.hpp"

#include <cstdint>
#include <exception>

#include "batch/error_text.hpp"
#include "tables/csv_reader.hpp"
#include "tables/text_lines.hpp"

namespace norav {
namespace {

// The longest stretch without a line break so far. Records end only at line breaks, so a
// stretch of MaxRawRecordBytes is a record that the reader will refuse.
class LineStretch {
  public:
    // Whether the text so far holds a stretch beyond the reader's bound.
    bool Beyond_bound_after(std::string_view piece) {
        for (const char c : piece) {
            if (c == '\n' || c == '\r') {
                stretch_ = 0;
            } else if (++stretch_ >= CsvReader::MaxRawRecordBytes) {
                return true;
            }
        }
        return false;
    }

  private:
    std::uint64_t stretch_ = 0;
};

std::optional<std::string> First_read_error_of(const ByteSource& source, TextEncoding encoding,
                                               const RemedyWording& words) {
    const std::unique_ptr<std::streambuf> buffer = source();
    std::istream in(buffer.get());
    return First_read_error(in, encoding, words);
}

}  // namespace

std::optional<std::string> First_read_error(std::istream& in, TextEncoding encoding,
                                            const RemedyWording& words) {
    CsvReader reader(in, CsvReader::DetectDelimiter, encoding);
    CsvRecord record;
    try {
        while (reader.Next(record)) {
        }
    } catch (const std::exception& e) {
        return Escape_controls(Error_text(e, words));
    }
    return std::nullopt;
}

std::optional<std::string> Decode_for_ranges(const ByteSource& source, TextEncoding encoding,
                                             const std::function<void(std::string_view)>& onText,
                                             const RemedyWording& words) {
    const std::unique_ptr<std::streambuf> buffer = source();
    std::istream in(buffer.get());
    TextDecoder decoder(in, encoding);
    LineStretch stretch;
    bool readWhole = false;  // by the reader, which then found no fault
    try {
        for (std::string_view piece = decoder.Next(); !piece.empty(); piece = decoder.Next()) {
            onText(piece);
            if (!stretch.Beyond_bound_after(piece) || readWhole) continue;
            // The reader stops within this stretch, or at a fault before it.
            if (auto error = First_read_error_of(source, encoding, words)) return error;
            readWhole = true;
        }
    } catch (const EncodingError& e) {
        return First_read_error_of(source, encoding, words)
            .value_or(Escape_controls(Error_text(e, words)));
    }
    return std::nullopt;
}

}  // namespace norav
