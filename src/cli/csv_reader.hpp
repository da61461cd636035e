#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace norav {

// One record of a CSV stream. Error is empty for a well-formed record; otherwise it says what
// was wrong and Fields holds what could be read (the reader has already moved past the record).
struct CsvRecord {
    std::vector<std::string> Fields;
    std::string Error;
    bool Blank = false;  // a line with no characters at all
};

// Streaming reader of comma-separated values as RFC 4180 writes them: quoted fields may hold
// commas, doubled quotes and line breaks. Records end at CR LF, LF or a lone CR; a leading UTF-8
// byte-order mark is skipped. Memory stays bounded: a record longer than MaxRecordBytes is read
// to its end but kept only in part, and reported as an error.
class CsvReader {
  public:
    static constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;

    explicit CsvReader(std::istream& in);

    // Reads the next record into record; false at the end of the input. Throws
    // std::runtime_error when the stream fails to read.
    bool Next(CsvRecord& record);

    // Bytes taken from the stream so far (the byte-order mark included).
    std::uint64_t Bytes_read() const { return bytesRead_; }

  private:
    int Get();   // next byte, or -1 at the end of the input
    int Peek();  // the byte Get would return, without taking it
    bool Fill();

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool started_ = false;
    std::uint64_t bytesRead_ = 0;
};

}  // namespace norav
