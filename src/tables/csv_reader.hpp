#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tables/record_source.hpp"
#include "tables/text_decoder.hpp"

namespace norav {

// Streaming reader of delimiter-separated values as RFC 4180 writes them: quoted fields may hold
// delimiters, doubled quotes and line breaks. Records end at CR LF, LF or a lone CR. The bytes
// come through a TextDecoder, so records are UTF-8 whatever the input's encoding, and text that
// is not valid in it stops the reading (InputError naming its line and byte offset). A first
// line "sep=;" (or "sep=,", "sep=" and a tab), as a spreadsheet program takes it, gives the
// delimiter and is no record. Memory stays bounded whatever the input's shape: a record with
// more than MaxRecordFields fields or MaxRecordBytes bytes of cells is read to its end but kept
// only in part, and reported as an error; the next record goes on. A record that does not end
// within MaxRawRecordBytes of input stops the reading (RecordBoundError): endless input without
// a line end gets an answer.
class CsvReader : public RecordSource {
  public:
    static constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;
    static constexpr std::size_t MaxRecordFields = 4096;
    static constexpr std::uint64_t MaxRawRecordBytes = std::uint64_t{64} << 20;
    static constexpr char DetectDelimiter = '\0';

    // delimiter is ',', ';' or '\t', or DetectDelimiter to take it from a sep= line or else from
    // the header line (the first after the lines skipped).
    explicit CsvReader(std::istream& in, char delimiter = ',',
                       TextEncoding encoding = TextEncoding::Detect);

    // Reads whole records of text already known to be valid UTF-8, held elsewhere (a piece of a
    // longer input, cut where a record begins): the first record begins on line, the cells are
    // split at delimiter, and no line is taken for "sep=".
    CsvReader(std::string_view records, char delimiter, std::uint64_t line);

    bool Next(CsvRecord& record) override;

    // Lines, not records: the lines above a header are titles, whose quotes need not pair. The
    // delimiter is then found from the line after them.
    void Skip(std::uint64_t lines) override;

    // Input bytes, whatever the encoding (within a piece, in proportion to the text taken).
    std::uint64_t Bytes_read() const override;

    // The delimiter in use; when detected, known once the first record has been read.
    char Delimiter() const override { return delimiter_; }

    bool Later_range() const override { return laterRange_; }

    // Where the next record begins: its byte offset in the stream read (exact where the input
    // is UTF-8, whose text is its bytes) and its line.
    std::uint64_t Input_offset() const { return decoder_.Piece_end() - (end_ - pos_); }
    std::uint64_t Line() const { return line_; }
    // The input's encoding, once the first record has been read.
    TextEncoding Input_encoding() const { return decoder_.Encoding(); }
    // Whether text that is not valid has been met.
    bool Failed() const { return !invalid_.empty(); }

    // Numbers the records after the first from line on: the input is a header followed by a
    // range of a longer file's records that begins on that line.
    void Number_after_first_from(std::uint64_t line) { lineAfterFirst_ = line; }

  private:
    int Get();                      // next byte, or -1 at the end of the input
    int Peek();                     // the byte Get would return, without taking it
    bool Fill(bool quiet = false);  // quiet: invalid text is thrown by the next call
    char Detect() const;
    void Start();  // the first line's "sep="
    void End_line(int c);

    std::istream none_{nullptr};  // the input of text held elsewhere: nothing more
    TextDecoder decoder_;
    const char* text_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::string invalid_;  // the message for text that is not valid, once met
    Remedy invalidRemedy_;
    bool started_ = false;
    bool firstRead_ = false;  // Next has begun a record
    bool detected_ = false;   // the delimiter is known
    char delimiter_;
    std::uint64_t taken_ = 0;  // bytes of text taken
    std::uint64_t line_ = 1;
    std::uint64_t lineAfterFirst_ = 0;  // 0: the lines go on from the first record's
    bool laterRange_ = false;
};

// A record that does not end within CsvReader::MaxRawRecordBytes; the reading cannot go on.
class RecordBoundError : public InputError {
  public:
    using InputError::InputError;
};

// The delimiter of a header line: the most frequent of ',', ';' and tab outside quotes, a comma
// when none occurs or on a tie with it.
char Detect_delimiter(std::string_view headerLine);

}  // namespace norav
