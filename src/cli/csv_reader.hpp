#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/record_source.hpp"

namespace norav {

// Streaming reader of delimiter-separated values as RFC 4180 writes them: quoted fields may hold
// delimiters, doubled quotes and line breaks. Records end at CR LF, LF or a lone CR; a leading
// UTF-8 byte-order mark is skipped. Memory stays bounded whatever the input's shape: a record
// with more than MaxRecordFields fields or MaxRecordBytes bytes of cells is read to its end but
// kept only in part, and reported as an error; the next record goes on. A record that does not
// end within MaxRawRecordBytes of input stops the reading (RecordBoundError): endless input
// without a line end gets an answer.
class CsvReader : public RecordSource {
  public:
    static constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;
    static constexpr std::size_t MaxRecordFields = 4096;
    static constexpr std::uint64_t MaxRawRecordBytes = std::uint64_t{64} << 20;
    static constexpr char DetectDelimiter = '\0';

    // delimiter is ',', ';' or '\t', or DetectDelimiter to take it from the first line.
    explicit CsvReader(std::istream& in, char delimiter = ',');

    bool Next(CsvRecord& record) override;

    std::uint64_t Bytes_read() const override { return bytesRead_; }

    // The delimiter in use; when detected, known once the first record has been read.
    char Delimiter() const override { return delimiter_; }

    // Numbers the records after the first from line on: the input is a header followed by a
    // range of a longer file's records that begins on that line.
    void Number_after_first_from(std::uint64_t line) { lineAfterFirst_ = line; }

  private:
    int Get();   // next byte, or -1 at the end of the input
    int Peek();  // the byte Get would return, without taking it
    bool Fill();
    char Detect() const;

    std::istream& in_;
    std::vector<char> buffer_;
    bool failed_ = false;  // the last read failed after giving some bytes
    int readErrno_ = 0;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool started_ = false;
    char delimiter_;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t lineAfterFirst_ = 0;  // 0: the lines go on from the first record's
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
