#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <streambuf>
#include <string>
#include <string_view>

namespace norav {

// What an input is, from its first bytes rather than its name: a zip file (the form of xlsx
// workbooks, and of OpenDocument files), an OLE2 compound file (old .xls workbooks, and every
// password-protected workbook, whatever its name), or another binary file: a picture, a PDF, a
// compressed file or a program, or anything with a NUL byte in its first bytes (text in UTF-16
// starts with its byte-order mark and is not taken for binary). Anything else is taken as text.
enum class InputFormat { Text, Zip, CompoundFile, Binary };

// How many first bytes Input_format_of looks at, at most.
inline constexpr std::size_t InputHeadBytes = 512;

InputFormat Input_format_of(std::string_view head);

// Text in UTF-16 without a byte-order mark, as some programs save it, from its first bytes: up
// to 16 code units of ASCII (a header's names), each beside a zero byte. 'L' for little-endian,
// 'B' for big-endian, '\0' for neither.
char Utf16_without_mark(std::string_view head);

// What a binary file is ("a PDF document"), from its first bytes, for the forms known by their
// signature; empty for anything else.
std::string Binary_kind_of(std::string_view head);

// Why an OLE2 compound file cannot be read, and what to do about it; name is how the user gave it.
std::string Compound_file_message(std::string_view name);

// Why a binary file is not scored; kind is what Binary_kind_of names, empty when it names none.
std::string Binary_file_message(std::string_view name, std::string_view kind);

// A stream that cannot be read twice (standard input, a pipe), its first bytes taken to learn
// its format and then given back ahead of the rest. Reads take what the source holds, as
// CsvReader does, so that a pipe's bytes come as they arrive; the source's exceptions pass.
class HeadReplayBuffer : public std::streambuf {
  public:
    // Reads up to InputHeadBytes from source, fewer only at its end; a read that fails is
    // thrown again, with its errno, once the bytes before it have been given.
    explicit HeadReplayBuffer(std::streambuf& source);

    std::string_view Head() const { return {head_.data(), headSize_}; }

  protected:
    int_type underflow() override;

  private:
    std::streambuf& source_;
    std::array<char, InputHeadBytes> head_{};
    std::size_t headSize_ = 0;
    bool headGiven_ = false;
    std::exception_ptr failure_;
    int failureErrno_ = 0;
    std::array<char, std::size_t{1} << 16> buffer_{};
};

}  // namespace norav
