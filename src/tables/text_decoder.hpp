#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/record_source.hpp"

namespace norav {

// The encodings text input is read in. Detect takes a byte-order mark's word (UTF-8, UTF-16 LE
// or BE); without one, UTF-16 when the first character is ASCII with a zero byte after it (LE) or
// before it (BE), else UTF-8. Utf16 is UTF-16 whose byte-order mark decides, little-endian
// without one (as Windows writes it).
enum class TextEncoding { Detect, Utf8, Windows1252, Latin1, Utf16, Utf16Le, Utf16Be };

// The encoding a name stands for, in any case: utf-8, windows-1252, latin-1, utf-16, utf-16le,
// utf-16be, and the spellings utf8, cp1252, latin1, iso-8859-1, utf16, utf16le, utf16be.
std::optional<TextEncoding> Text_encoding_named(std::string_view name);

// The names Text_encoding_named takes, as messages list them.
inline constexpr std::string_view TextEncodingNames =
    "utf-8, windows-1252, latin-1, utf-16, utf-16le or utf-16be";

// How messages call an encoding: "UTF-8", "Windows-1252", "UTF-16LE"...
std::string_view Text_encoding_title(TextEncoding encoding);

// How many bytes at the start of text are valid UTF-8, as TextDecoder checks it: up to the first
// byte that begins no valid character (a character cut short by the end of text included).
std::size_t Valid_utf8_length(std::string_view text);

// Input that is not valid text in the encoding it is read in. The message starts with the byte
// offset of the offending bytes in the input, counting from 0; the remedy is the encoding to try.
class EncodingError : public InputError {
  public:
    EncodingError(std::uint64_t offset, const std::string& what, Remedy remedy = {});
    std::uint64_t Offset() const { return offset_; }

  private:
    std::uint64_t offset_;
};

// Bytes of a stream handed on as UTF-8, a piece at a time. UTF-8 input is checked where it lies
// and handed on as it is; the other encodings are transcoded. A byte-order mark at the start
// decides the encoding whatever was asked for (no other reading of those bytes makes sense) and
// is not handed on. Windows-1252 has no character for 0x81, 0x8D, 0x8F, 0x90 and 0x9D: a file
// that holds one is in some other code page, and it is refused like invalid UTF-8 (latin-1 reads
// every byte). Input that starts as a zip or compound file does is handed on untouched, so that
// whoever reads the header can say what it is.
class TextDecoder {
  public:
    static constexpr std::size_t PieceBytes = std::size_t{1} << 16;

    TextDecoder(std::istream& in, TextEncoding encoding);

    // The next piece of text, ending between characters; empty at the end of the input. Text
    // that is not valid comes as far as its last valid character, and the call after that throws
    // EncodingError. A read that fails throws std::runtime_error with errno set, after the text
    // of whatever bytes it gave.
    std::string_view Next();

    // Where the last piece's bytes start and end in the input.
    std::uint64_t Piece_start() const { return pieceStart_; }
    std::uint64_t Piece_end() const { return pieceEnd_; }

    // The encoding being read, once the first piece is out (Detect for a zip or compound file).
    TextEncoding Encoding() const { return encoding_; }

  private:
    std::size_t Read();  // bytes appended after the carry; 0 at the end of the input
    void Start(std::size_t size);
    std::string_view Decode(std::size_t from, std::size_t size, bool end, std::size_t& used);
    std::string_view Check_utf8(std::size_t from, std::size_t size, bool end, std::size_t& used);
    std::string_view Single_bytes(std::size_t from, std::size_t size, std::size_t& used);
    std::string_view Utf16(std::size_t from, std::size_t size, bool end, std::size_t& used);
    void Fail(std::size_t at, const std::string& what, std::string_view tryEncoding = {});

    std::istream& in_;
    TextEncoding encoding_;
    std::vector<char> bytes_;
    std::string text_;       // transcoded text
    std::size_t carry_ = 0;  // bytes that end no character yet, at carryFrom_ in bytes_
    std::size_t carryFrom_ = 0;
    std::uint64_t offset_ = 0;  // of bytes_[0] in the input
    std::uint64_t pieceStart_ = 0;
    std::uint64_t pieceEnd_ = 0;
    bool started_ = false;
    bool eof_ = false;
    bool failed_ = false;  // the last read failed after giving some bytes
    int readErrno_ = 0;
    std::optional<EncodingError> invalid_;  // thrown by the next call
};

}  // namespace norav
