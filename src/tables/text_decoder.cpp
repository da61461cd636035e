/*
 * Reads a stream piece by piece and hands it on as UTF-8, whether it was stored as UTF-8,
 * Windows-1252, Latin-1 or UTF-16. Next drives the work: it moves the bytes of an unfinished
 * character to the front of bytes_, has Read append more, lets Start settle the encoding on the
 * first piece, and has Decode turn the bytes into text. Failures wait: a bad character or a broken
 * read is remembered while the text before it is returned, and a later call throws. A returned
 * view points into bytes_ or text_, so it lasts until the next call of Next.
 */
#include "tables/text_decoder.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "numeric/utf8.hpp"
#include "tables/input_format.hpp"
#include "tables/text_lines.hpp"
#include "tables/with_reason.hpp"

namespace norav {

namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Does no checking of its own, so code must be a character up to 0x10FFFF and no surrogate half;
// Utf16 sorts those out first. As an example, 0x20AC takes three bytes: E2 82 AC.
void Append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Writes exactly the given number of digits, with leading zeros; higher digits of value would be
// dropped.
std::string Hex(unsigned value, int digits) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text.push_back(Digits[(value >> shift) & 0xFu]);
    return text;
}

// Whether the eight bytes at p are all ASCII.
bool Ascii8(const char* p) {
    std::uint64_t word = 0;
    // Copied rather than read through a cast pointer, since p may have any alignment. The caller
    // must have checked that eight bytes are there.
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

}  // namespace

// Stops at the first character Decode_utf8 does not accept, without telling a wrong byte from a
// character cut off by the end of text; Check_utf8 works that out. Runs of ASCII are passed eight
// bytes at a time.
std::size_t Valid_utf8_length(std::string_view text) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        if (size - i >= 8 && Ascii8(data + i)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(data[i]) < 0x80) {
            ++i;
            continue;
        }
        // Four bytes are the longest UTF-8 character, so a longer view would add nothing.
        const Utf8Char c =
            Decode_utf8(std::string_view(data + i, std::min<std::size_t>(size - i, 4)));
        if (!c.Valid) break;
        i += c.Length;
    }
    return i;
}

// Letter case is ignored. "utf-16" without a byte order keeps a value of its own, which Start
// later replaces by the order it finds.
std::optional<TextEncoding> Text_encoding_named(std::string_view name) {
    std::string key;
    for (const char c : name) key.push_back(Ascii_lower(c));
    if (key == "utf-8" || key == "utf8") return TextEncoding::Utf8;
    if (key == "windows-1252" || key == "cp1252") return TextEncoding::Windows1252;
    if (key == "latin-1" || key == "latin1" || key == "iso-8859-1") return TextEncoding::Latin1;
    if (key == "utf-16" || key == "utf16") return TextEncoding::Utf16;
    if (key == "utf-16le" || key == "utf16le") return TextEncoding::Utf16Le;
    if (key == "utf-16be" || key == "utf16be") return TextEncoding::Utf16Be;
    return std::nullopt;
}

// Detect and Utf16 carry the names of the encodings Start falls back to when the bytes give no
// other sign.
std::string_view Text_encoding_title(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Detect:
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Windows1252:
            return "Windows-1252";
        case TextEncoding::Latin1:
            return "Latin-1";
        case TextEncoding::Utf16:
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
    }
    return "UTF-8";
}

EncodingError::EncodingError(std::uint64_t offset, const std::string& what, Remedy remedy)
    : InputError("byte offset " + std::to_string(offset) + ": " + what, std::move(remedy)),
      offset_(offset) {}

// At most three bytes are ever carried: a UTF-8 character or a UTF-16 pair that lacks at least one
// of its four. Nothing is read until the first call of Next.
TextDecoder::TextDecoder(std::istream& in, TextEncoding encoding)
    // Room for a carried character before a full read.
    : in_(in), encoding_(encoding), bytes_(PieceBytes + 4) {}

// Puts up to PieceBytes new bytes behind the carried ones and returns how many came. 0 means the
// end of the input, after which the stream is not touched again; a stream without a buffer counts
// as empty.
std::size_t TextDecoder::Read() {
    if (failed_) {
        // The bytes the failing read gave have been handed on; now the failure, with its reason.
        throw ReadError("read error", readErrno_);
    }
    if (eof_) return 0;
    // Straight from the stream buffer, a piece at a time: a read that fails (the buffer throws)
    // then still leaves the bytes read before it, which istream::read would drop with its count.
    std::streambuf* const source = in_.rdbuf();
    char* const start = bytes_.data() + carry_;
    std::size_t got = 0;
    try {
        while (source != nullptr && got < PieceBytes) {
            // sgetc fills an empty buffer without taking a byte, so the count asked for below is
            // that of a filled buffer.
            if (std::streambuf::traits_type::eq_int_type(source->sgetc(),
                                                         std::streambuf::traits_type::eof())) {
                break;
            }
            // What the buffer holds now; taking no more than that reads nothing from the device.
            const std::streamsize held = source->in_avail();
            const auto room = static_cast<std::streamsize>(PieceBytes - got);
            // A buffer may not say how much it holds. One byte is then taken, since sgetc has just
            // shown that there is one.
            const std::streamsize taken =
                source->sgetn(start + got, held > 0 ? std::min(held, room) : 1);
            if (taken <= 0) break;
            got += static_cast<std::size_t>(taken);
        }
    } catch (const ReadError& e) {
        // With nothing read there is no text to hand on first, so the error goes out at once;
        // otherwise it waits for the next call.
        if (got == 0) throw;
        failed_ = true;
        readErrno_ = e.Reason();
    } catch (...) {
        // A stream buffer of a device tells its reason in errno alone, read here where it threw.
        const int error = errno;
        if (got == 0) throw ReadError("read error", error);
        failed_ = true;
        readErrno_ = error;
    }
    if (got == 0) eof_ = true;
    return got;
}

// Called once, with the bytes of the first read. A byte order mark wins even over an encoding the
// caller named, so a file opened as Windows-1252 that begins with EF BB BF is read as UTF-8.
void TextDecoder::Start(std::size_t size) {
    using namespace std::string_view_literals;
    const std::string_view head(bytes_.data(), size);
    // A workbook's bytes are handed on as they are, for the header to say what they are.
    if (const InputFormat format = Input_format_of(head);
        format == InputFormat::Zip || format == InputFormat::CompoundFile) {
        // From here on Detect no longer asks for detection but means bytes passed through
        // undecoded, which is how Decode treats it, even when the caller had named an encoding.
        encoding_ = TextEncoding::Detect;
        return;
    }
    if (head.starts_with("\xEF\xBB\xBF"sv)) {
        encoding_ = TextEncoding::Utf8;
    } else if (head.starts_with("\xFF\xFE"sv)) {
        encoding_ = TextEncoding::Utf16Le;
    } else if (head.starts_with("\xFE\xFF"sv)) {
        encoding_ = TextEncoding::Utf16Be;
    } else if (encoding_ == TextEncoding::Utf16) {
        // UTF-16 was asked for without an order and there is no mark to give one, so little-endian
        // is assumed.
        encoding_ = TextEncoding::Utf16Le;
    } else if (encoding_ == TextEncoding::Detect) {
        // The bytes are looked into only when no encoding was named, so a named one without a mark
        // is never overruled here. Whatever is not found to be UTF-16 is read as UTF-8.
        const char utf16 = Utf16_without_mark(head);
        encoding_ = utf16 == 'L'   ? TextEncoding::Utf16Le
                    : utf16 == 'B' ? TextEncoding::Utf16Be
                                   : TextEncoding::Utf8;
    }
}

// Records the error without throwing, so that the text before it can still be returned. at is an
// index into bytes_, and offset_ is still the input position of bytes_[0], because Next moves it
// on after decoding.
void TextDecoder::Fail(std::size_t at, const std::string& what, std::string_view tryEncoding) {
    Remedy remedy;
    if (!tryEncoding.empty()) remedy = {RemedyKind::Encoding, std::string(tryEncoding)};
    invalid_.emplace(offset_ + at, what, std::move(remedy));
}

// Returns a view of bytes_ itself, as valid UTF-8 needs no conversion, and sets used to the first
// byte not taken: the end, an unfinished character or the bad one.
std::string_view TextDecoder::Check_utf8(std::size_t from, std::size_t size, bool end,
                                         std::size_t& used) {
    const char* const data = bytes_.data();
    const std::size_t i = from + Valid_utf8_length(std::string_view(data + from, size - from));
    // Unless it is a character that the next read may complete.
    if (i < size && (end || size - i >= 4)) {
        // Cut short by the end of the input when continuation bytes would complete it.
        const std::string padded =
            std::string(data + i, std::min<std::size_t>(size - i, 4)) + "\x80\x80\x80";
        // An input ending in E2 82 becomes E2 82 80 with the padding, a character of three bytes
        // where two were left, so it was cut short. FF stays wrong whatever follows and is named
        // as a byte.
        const Utf8Char completed = Decode_utf8(padded);
        const bool cut = size - i < 4 && completed.Valid && completed.Length > size - i;
        Fail(i,
             (cut ? std::string("the input ends within a UTF-8 character")
                  : "the byte " + Hex(static_cast<unsigned char>(data[i]), 2) +
                        " is not valid UTF-8"),
             "windows-1252");
    }
    used = i;
    return std::string_view(data + from, i - from);
}

// Each byte is a character of its own, so nothing is ever left for the next read, and used falls
// short of size just after a failure. The text is built in text_ because a byte from 0x80 up takes
// two or three bytes in UTF-8.
std::string_view TextDecoder::Single_bytes(std::size_t from, std::size_t size, std::size_t& used) {
    text_.clear();
    const bool windows = encoding_ == TextEncoding::Windows1252;
    std::size_t i = from;
    for (; i < size; ++i) {
        // ASCII in runs, as it stands.
        std::size_t run = i;
        while (size - run >= 8 && Ascii8(bytes_.data() + run)) run += 8;
        while (run < size && static_cast<unsigned char>(bytes_[run]) < 0x80) ++run;
        text_.append(bytes_.data() + i, run - i);
        i = run;
        // The run may have reached the end, and there is no byte left to look up.
        if (i == size) break;
        const auto byte = static_cast<unsigned char>(bytes_[i]);
        // In Latin-1 a byte is its own code point. Windows-1252 differs from it between 0x80 and
        // 0x9F alone: 0x93 is entry 19 of the table, 0x201C.
        char32_t code = byte;
        if (windows && byte >= 0x80 && byte <= 0x9F) {
            code = Windows1252High[byte - 0x80];
            if (code == 0) {
                Fail(i,
                     "the byte " + Hex(byte, 2) +
                         " stands for no character in Windows-1252; the file is in another "
                         "code page",
                     "latin-1");
                break;
            }
        }
        Append_utf8(text_, code);
    }
    used = i;
    return text_;
}

// A unit or pair that is incomplete stays unread for the next call, unless end says that no more
// bytes will come; then it is an error.
std::string_view TextDecoder::Utf16(std::size_t from, std::size_t size, bool end,
                                    std::size_t& used) {
    text_.clear();
    const bool little = encoding_ == TextEncoding::Utf16Le;
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes_[at]);
        const auto second = static_cast<unsigned char>(bytes_[at + 1]);
        return static_cast<char32_t>(little ? first | (second << 8) : (first << 8) | second);
    };
    const std::string name(Text_encoding_title(encoding_));
    // Four ASCII units at a time: each a zero byte and one under 0x80.
    const std::uint64_t notAscii = little ? 0xFF80FF80FF80FF80u : 0x80FF80FF80FF80FFu;
    const std::size_t low = little ? 0 : 1;
    std::size_t i = from;
    while (i < size) {
        // On a big-endian machine the masks would test the wrong bytes, so there each unit takes
        // the slower path below, with the same result.
        if (std::endian::native == std::endian::little && size - i >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes_.data() + i, sizeof word);
            if ((word & notAscii) == 0) {
                // low picks the byte of each unit that holds the ASCII character: the first in
                // little-endian order, the second in big-endian.
                for (std::size_t k = 0; k < 8; k += 2) text_.push_back(bytes_[i + k + low]);
                i += 8;
                continue;
            }
        }
        if (size - i < 2) {
            if (end)
                Fail(i,
                     "the input ends within a " + name + " character (its last byte has no pair)");
            break;
        }
        const char32_t first = unit(i);
        if (first < 0xD800 || first > 0xDFFF) {
            Append_utf8(text_, first);
            i += 2;
            continue;
        }
        // The first half of a pair needs all four bytes before it can be judged.
        if (first <= 0xDBFF && size - i < 4) {
            if (end)
                Fail(i,
                     "the input ends within a " + name + " character (a surrogate pair cut short)");
            break;
        }
        // A second half standing first gets 0 here and so fails the same test as a first half
        // without its partner.
        const char32_t second = first <= 0xDBFF ? unit(i + 2) : 0;
        if (second < 0xDC00 || second > 0xDFFF) {
            Fail(i, "the " + name + " unit " + Hex(static_cast<unsigned>(first), 4) +
                        " is half of a surrogate pair whose other half is missing");
            break;
        }
        // Each half gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200 = 0x1F600.
        Append_utf8(text_, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        i += 4;
    }
    used = i;
    return text_;
}

// Bytes before from, such as a byte order mark, are left out. used is an index into bytes_, not a
// count from from, and Next relies on that when it moves offset_ and the carry.
std::string_view TextDecoder::Decode(std::size_t from, std::size_t size, bool end,
                                     std::size_t& used) {
    switch (encoding_) {
        case TextEncoding::Detect:  // a zip or compound file
            used = size;
            return std::string_view(bytes_.data() + from, size - from);
        case TextEncoding::Utf8:
            return Check_utf8(from, size, end, used);
        case TextEncoding::Windows1252:
        case TextEncoding::Latin1:
            return Single_bytes(from, size, used);
        case TextEncoding::Utf16:
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return Utf16(from, size, end, used);
    }
    used = size;
    return {};
}

// An empty view means the end of the input. A piece that gives no text, such as a lone mark or
// part of a character, is therefore never returned; the loop reads on.
std::string_view TextDecoder::Next() {
    for (;;) {
        // invalid_ stays set, so further calls throw the same error again and no text after it is
        // read.
        if (invalid_) throw *invalid_;
        if (carry_ > 0 && carryFrom_ > 0) {
            std::memmove(bytes_.data(), bytes_.data() + carryFrom_, carry_);
            carryFrom_ = 0;
        }
        const std::size_t got = Read();
        const std::size_t size = carry_ + got;
        std::size_t from = 0;
        // The mark is skipped here and not in Start, which only picks the encoding. It still
        // counts in offset_, so that error positions match the file.
        if (!started_) {
            started_ = true;
            Start(size);
            const std::string_view head(bytes_.data(), size);
            if (encoding_ == TextEncoding::Utf8 && head.starts_with("\xEF\xBB\xBF")) from = 3;
            if ((encoding_ == TextEncoding::Utf16Le && head.starts_with("\xFF\xFE")) ||
                (encoding_ == TextEncoding::Utf16Be && head.starts_with("\xFE\xFF"))) {
                from = 2;
            }
        }
        pieceStart_ = offset_;
        pieceEnd_ = offset_;
        if (size == 0) return {};
        std::size_t used = from;
        // A read of no bytes marks the end. Carried bytes are then decoded once more with end set,
        // which turns an unfinished character into an error that the next round of the loop
        // throws.
        const std::string_view text = Decode(from, size, got == 0, used);
        pieceEnd_ = offset_ + used;
        offset_ += used;
        // What ends no character yet goes before the next read, once this piece (which may be
        // a view of the bytes) has been taken.
        carryFrom_ = used;
        // After a failure the rest is dropped, since the next call throws before it would read it.
        carry_ = invalid_ ? 0 : size - used;
        if (!text.empty()) return text;
    }
}

}  // namespace norav
