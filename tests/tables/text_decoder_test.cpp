/*
 * Feeds byte strings to a TextDecoder and compares the UTF-8 it hands on, the encoding it settles
 * on and the place where it stops. Decode_all carries most of this: it drains a decoder over a
 * string stream and gathers text, error and offsets into a Decoded, which the tests hold against
 * expected values. Fixed tables cover marks, code pages and invalid text; later tests move
 * characters across piece boundaries and run seeded random input through the encodings. The last
 * test drives the decoder by hand, since it needs a stream that fails and the errno it leaves.
 */
#include "tables/text_decoder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "numeric/utf8.hpp"
#include "support/failing_input.hpp"

namespace norav::tests {
namespace {

// The outcome of draining one decoder. An empty Error means the input was read to its end; Text
// then holds all of it, and otherwise what came before the error.
struct Decoded {
    std::string Text;
    std::string Error;  // the EncodingError's message
    // Zero both without an error and for an error at the very first byte, as with the input F4 90
    // 80 80, so it tells something only together with Error.
    std::uint64_t ErrorOffset = 0;
    std::string TryEncoding;  // the encoding its remedy names
    std::uint64_t End = 0;    // Piece_end after the last piece
    TextEncoding Read = TextEncoding::Detect;
};

// An empty piece means the end of the input, so the loop stops at the first one. Text gathered
// before an EncodingError is kept, which lets a test check both what came out and where it
// stopped. Other exceptions pass through and fail the calling test.
Decoded Decode_all(const std::string& bytes, TextEncoding encoding) {
    std::istringstream in(bytes);
    TextDecoder decoder(in, encoding);
    Decoded decoded;
    try {
        for (std::string_view piece = decoder.Next(); !piece.empty(); piece = decoder.Next()) {
            // The view is copied before Next is called again, so nothing here depends on a piece
            // outliving the call that gave it.
            decoded.Text += piece;
            EXPECT_LE(decoder.Piece_start(), decoder.Piece_end());
        }
    } catch (const EncodingError& e) {
        decoded.Error = e.what();
        decoded.ErrorOffset = e.Offset();
        // A remedy of another kind leaves TryEncoding empty, which the tests can tell from a
        // suggested encoding.
        if (e.Suggested().Kind == RemedyKind::Encoding) decoded.TryEncoding = e.Suggested().Value;
    }
    // Both are read after the loop, on success and on error alike. The encoding can differ from
    // the one asked for: Detect with plain text ends as Utf8, and a mark overrides the request.
    decoded.End = decoder.Piece_end();
    decoded.Read = decoder.Encoding();
    return decoded;
}

// ASCII text as UTF-16 of either byte order, without a mark.
std::string Utf16(std::string_view ascii, bool little) {
    // Each character becomes one unit whose high byte is zero, so only ASCII input gives the text
    // meant: 'i' is 69 00 in little-endian order and 00 69 in big-endian order.
    std::string bytes;
    for (const char c : ascii) {
        // Braces build a string of these two characters; with parentheses the first argument would
        // be taken as a count.
        bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
}

using E = TextEncoding;
using namespace std::string_literals;

// Each case the bytes, the encoding asked for, the UTF-8 text handed on and the encoding read.
TEST(TextDecoder, ByteOrderMarksAndDetection) {
    // A plain literal ends at its first zero byte when it becomes a std::string, so inputs with
    // zeros are built by Utf16 or by a count of '\0'.
    const struct {
        std::string Name;
        std::string Bytes;
        TextEncoding Asked;
        std::string Text;
        TextEncoding Read;
    } cases[] = {
        {"empty", "", E::Detect, "", E::Utf8},
        {"plain UTF-8", "id,caf\xC3\xA9\n", E::Detect, "id,caf\xC3\xA9\n", E::Utf8},
        {"UTF-8 mark", "\xEF\xBB\xBFid\n", E::Detect, "id\n", E::Utf8},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", E::Detect, "", E::Utf8},
        {"a mark only counts first", "a\xEF\xBB\xBF", E::Detect, "a\xEF\xBB\xBF", E::Utf8},
        {"UTF-16LE mark", "\xFF\xFE" + Utf16("id\r\n", true), E::Detect, "id\r\n", E::Utf16Le},
        {"UTF-16BE mark", "\xFE\xFF" + Utf16("id\r\n", false), E::Detect, "id\r\n", E::Utf16Be},
        {"UTF-16LE without a mark", Utf16("id,x", true), E::Detect, "id,x", E::Utf16Le},
        {"UTF-16BE without a mark", Utf16("id,x", false), E::Detect, "id,x", E::Utf16Be},
        {"utf-16 without a mark is little-endian", Utf16("id", true), E::Utf16, "id", E::Utf16Le},
        {"utf-16 takes its mark", "\xFE\xFF" + Utf16("id", false), E::Utf16, "id", E::Utf16Be},
        {"a mark decides over the encoding asked", "\xEF\xBB\xBFJos\xC3\xA9", E::Windows1252,
         "Jos\xC3\xA9", E::Utf8},
        {"UTF-16 mark over latin-1", "\xFF\xFE" + Utf16("ab", true), E::Latin1, "ab", E::Utf16Le},
        {"zeros not in the UTF-16 pattern", std::string(4, '\0') + "a", E::Detect,
         std::string(4, '\0') + "a", E::Utf8},
        {"a zip file is handed on as it is", "PK\x03\x04\xFF\xFE\x80", E::Detect,
         "PK\x03\x04\xFF\xFE\x80", E::Detect},
        {"a compound file too", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\xFF", E::Utf8,
         "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\xFF", E::Detect},
    };
    for (const auto& c : cases) {
        const Decoded decoded = Decode_all(c.Bytes, c.Asked);
        EXPECT_EQ(decoded.Text, c.Text) << c.Name;
        EXPECT_EQ(decoded.Error, "") << c.Name;
        EXPECT_EQ(decoded.Read, c.Read) << c.Name;
        // End must equal the whole input even when less text comes out: the UTF-8 mark followed by
        // "id\n" is 6 bytes in and 3 bytes out, and End is 6.
        EXPECT_EQ(decoded.End, c.Bytes.size()) << c.Name;  // the mark's bytes are counted
    }
}

// The code page's upper half as it defines it; the five bytes it leaves undefined stop the
// reading, since a file holding one is in another code page. Latin-1 reads every byte.
TEST(TextDecoder, SingleByteEncodings) {
    // Indexed by the byte less 0x80, so entry 0 is the euro sign for 0x80. An empty entry marks a
    // byte without a character: 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
    const std::string windows1252[32] = {"\xE2\x82\xAC",
                                         "",
                                         "\xE2\x80\x9A",
                                         "\xC6\x92",
                                         "\xE2\x80\x9E",
                                         "\xE2\x80\xA6",
                                         "\xE2\x80\xA0",
                                         "\xE2\x80\xA1",
                                         "\xCB\x86",
                                         "\xE2\x80\xB0",
                                         "\xC5\xA0",
                                         "\xE2\x80\xB9",
                                         "\xC5\x92",
                                         "",
                                         "\xC5\xBD",
                                         "",
                                         "",
                                         "\xE2\x80\x98",
                                         "\xE2\x80\x99",
                                         "\xE2\x80\x9C",
                                         "\xE2\x80\x9D",
                                         "\xE2\x80\xA2",
                                         "\xE2\x80\x93",
                                         "\xE2\x80\x94",
                                         "\xCB\x9C",
                                         "\xE2\x84\xA2",
                                         "\xC5\xA1",
                                         "\xE2\x80\xBA",
                                         "\xC5\x93",
                                         "",
                                         "\xC5\xBE",
                                         "\xC5\xB8"};
    // This is the range where the two encodings differ; from 0xA0 up they agree, which the table
    // after the loop samples. The counter is an int so that it can index the table and print as a
    // number.
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        // Two ASCII letters put the byte under test at offset 2, and the letter after it shows
        // that reading goes on past a byte that is defined.
        const std::string bytes = std::string("ab") + static_cast<char>(byte) + "c";
        const Decoded decoded = Decode_all(bytes, E::Windows1252);
        const std::string& expected = windows1252[byte - 0x80];
        if (expected.empty()) {
            EXPECT_EQ(decoded.Text, "ab") << byte;
            EXPECT_EQ(decoded.ErrorOffset, 2u) << byte;
            EXPECT_NE(decoded.Error.find("stands for no character in Windows-1252"),
                      std::string::npos)
                << decoded.Error;
            // Latin-1 gives every byte a character, so it can read what Windows-1252 refuses.
            EXPECT_EQ(decoded.TryEncoding, "latin-1");
        } else {
            EXPECT_EQ(decoded.Text, "ab" + expected + "c") << byte;
            EXPECT_EQ(decoded.Error, "") << byte;
        }
        // Latin-1: the C1 control of the same number, U+0080 to U+009F.
        const Decoded latin = Decode_all(bytes, E::Latin1);
        // In UTF-8 the code points U+0080 to U+00BF are 0xC2 followed by the number itself, so
        // byte 0x85 comes out as C2 85.
        EXPECT_EQ(latin.Text, std::string("ab\xC2") + static_cast<char>(byte) + "c") << byte;
        EXPECT_EQ(latin.Error, "");
    }
    // From 0xA0 up, a byte is the code point of the same number in both encodings: 0xE9 is U+00E9,
    // in UTF-8 C3 A9.
    const struct {
        std::string Bytes;
        std::string Text;
    } upper[] = {
        {"Jos\xE9", "Jos\xC3\xA9"},
        {"\xA0\xC4\xFF", "\xC2\xA0\xC3\x84\xC3\xBF"},
        {"M\xFC"
         "ller;30",
         "M\xC3\xBCller;30"},
    };
    for (const auto& c : upper) {
        EXPECT_EQ(Decode_all(c.Bytes, E::Windows1252).Text, c.Text);
        EXPECT_EQ(Decode_all(c.Bytes, E::Latin1).Text, c.Text);
    }
}

// Text that is not valid comes up to its last valid character; the error names the offset of
// the first offending byte, and a remedy tells what else to try: Windows-1252 for what is not
// UTF-8.
TEST(TextDecoder, InvalidTextIsNamedAtItsOffset) {
    // Offsets count a byte-order mark too: in the odd-length case the mark takes 2 bytes and "id"
    // 4, so the left-over byte is at 6. The s suffix keeps zero bytes inside a literal.
    const struct {
        std::string Name;
        std::string Bytes;
        TextEncoding Asked;
        std::string Text;  // before the error
        std::uint64_t Offset;
        std::string Part;  // of the message
    } cases[] = {
        {"Windows-1252 letter", "id,n\nJos\xE9,1\n", E::Detect, "id,n\nJos", 8,
         "byte offset 8: the byte 0xE9 is not valid UTF-8"},
        {"asked for UTF-8", "ab\x92", E::Utf8, "ab", 2,
         "byte offset 2: the byte 0x92 is not valid UTF-8"},
        {"continuation without a lead", "a\x80", E::Detect, "a", 1, "0x80 is not valid UTF-8"},
        {"overlong", "a\xC0\xAF", E::Detect, "a", 1, "0xC0 is not valid UTF-8"},
        {"surrogate", "a\xED\xA0\x80z", E::Detect, "a", 1, "0xED is not valid UTF-8"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", E::Detect, "", 0, "0xF4 is not valid UTF-8"},
        {"cut short in the middle", "a\xE2\x82z", E::Detect, "a", 1, "0xE2 is not valid UTF-8"},
        {"cut short at the end", "ab\xE2\x82", E::Detect, "ab", 2,
         "the input ends within a UTF-8 character"},
        {"odd UTF-16 length", "\xFF\xFE" + Utf16("id", true) + "x", E::Detect, "id", 6,
         "byte offset 6: the input ends within a UTF-16LE character"},
        {"UTF-16 pair cut short", "\xFF\xFE\x61\x00\x3D\xD8"s, E::Detect, "a", 4,
         "a surrogate pair cut short"},
        {"lone high surrogate", "\xFE\xFF\x00\x61\xD8\x3D\x00\x62"s, E::Detect, "a", 4,
         "UTF-16BE unit 0xD83D is half of a surrogate pair"},
        {"lone low surrogate", "\xFF\xFE\x00\xDC\x61\x00"s, E::Detect, "", 2,
         "unit 0xDC00 is half"},
    };
    for (const auto& c : cases) {
        const Decoded decoded = Decode_all(c.Bytes, c.Asked);
        EXPECT_EQ(decoded.Text, c.Text) << c.Name;
        EXPECT_EQ(decoded.ErrorOffset, c.Offset) << c.Name;
        EXPECT_NE(decoded.Error.find(c.Part), std::string::npos) << c.Name << ": " << decoded.Error;
        // The message must hold no "--", so it cannot name a command-line option; what to try
        // instead is carried separately by Suggested.
        EXPECT_EQ(decoded.Error.find("--"), std::string::npos) << decoded.Error;
        // Text read as UTF-8 gets the suggestion in every case, even when it is only cut short;
        // errors in UTF-16 come with no encoding to try.
        EXPECT_EQ(decoded.TryEncoding, decoded.Read == E::Utf8 ? "windows-1252" : "") << c.Name;
    }
    // A surrogate pair is one character.
    EXPECT_EQ(Decode_all("\xFF\xFE\x3D\xD8\x00\xDE"s, E::Detect).Text, "\xF0\x9F\x98\x80");
}

// A character whose bytes straddle two reads comes whole, in every encoding; the offsets of an
// error after many pieces count from the start of the input.
TEST(TextDecoder, CharactersAcrossPieces) {
    const std::size_t piece = TextDecoder::PieceBytes;
    // With reads of PieceBytes, the three bytes of the euro sign end exactly at the boundary for
    // piece - 3, split 2 and 1 for piece - 2, split 1 and 2 for piece - 1, and start the next
    // piece for piece itself. The last value puts the split after the third piece.
    for (const std::size_t before : {piece - 3, piece - 2, piece - 1, piece, 3 * piece - 1}) {
        const std::string ascii(before, 'a');
        const std::string euro = "\xE2\x82\xAC";
        EXPECT_EQ(Decode_all(ascii + euro + "z", E::Detect).Text, ascii + euro + "z") << before;
        // In Windows-1252 the character is one byte that grows to three, so here the output, not
        // the input, has a character that could be cut at the boundary.
        EXPECT_EQ(Decode_all(ascii + "\x80z", E::Windows1252).Text, ascii + euro + "z");
        // UTF-16: a pair across the boundary when the count before it is even.
        const std::string units = Utf16(std::string(before / 2, 'a'), true);
        // An even count fills exactly that many bytes with units. If PieceBytes is even, piece - 2
        // puts the high surrogate last in one piece and the low one first in the next.
        const Decoded pair = Decode_all(units + "\x3D\xD8\x00\xDE"s, E::Utf16Le);
        EXPECT_EQ(pair.Text, std::string(before / 2, 'a') + "\xF0\x9F\x98\x80") << before;
        EXPECT_EQ(pair.Error, "");
        // 0xFF can begin no UTF-8 character, so the error falls exactly at before. With 3 * piece
        // - 1 this fails if the offset counts from the current piece.
        const Decoded invalid = Decode_all(ascii + "\xFF", E::Detect);
        EXPECT_EQ(invalid.Text, ascii);
        EXPECT_EQ(invalid.ErrorOffset, before);
    }
}

// Steps through the text one character at a time by the length Decode_utf8 reports, and stops at
// the first invalid one before its length is used. Empty text counts as valid, which the random
// test needs for inputs that fail at once.
bool Valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const Utf8Char c = Decode_utf8(text);
        if (!c.Valid) return false;
        text.remove_prefix(c.Length);
    }
    return true;
}

// Whatever the bytes and the encoding asked for, what is handed on is UTF-8, and it ends either
// at the end of the input or at an error whose offset lies within it.
TEST(TextDecoder, OutputIsUtf8WhateverTheBytes) {
    // A fixed seed gives the same inputs on each run with the same standard library, so the run
    // number in a failure message is enough to find the input again.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = 0; run < 400; ++run) {
        std::string bytes;
        const int size = length(random);
        for (int i = 0; i < size; ++i) {
            const int k = kind(random);  // mostly ASCII and zeros, as text in either width is
            // Of the ten kinds, 0 to 4 give the letters a to e, 5 and 6 a zero byte, and 7 to 9 a
            // byte of any value.
            bytes.push_back(static_cast<char>(k < 5 ? 'a' + k : k < 7 ? 0 : byte(random)));
        }
        for (const TextEncoding encoding :
             {E::Detect, E::Utf8, E::Windows1252, E::Latin1, E::Utf16, E::Utf16Le, E::Utf16Be}) {
            const Decoded decoded = Decode_all(bytes, encoding);
            EXPECT_TRUE(Valid_utf8(decoded.Text)) << run;
            if (decoded.Error.empty()) {
                EXPECT_EQ(decoded.End, bytes.size()) << run;
            } else {
                // Strictly less, since an input that ends within a character is reported at that
                // character's first byte. It follows that an empty input must not give an error.
                EXPECT_LT(decoded.ErrorOffset, bytes.size()) << run;
            }
        }
    }
}

// Text of every plane, long enough to cross several pieces at whatever alignment, comes back
// as the UTF-8 it was from UTF-16 of either byte order.
TEST(TextDecoder, Utf16RoundTripsAcrossPieces) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> plane(0, 3);
    for (int run = 0; run < 6; ++run) {
        std::u32string codes;
        // Each code takes at least one UTF-16 unit, so the UTF-16 input is 140000 bytes or more.
        while (codes.size() < 70000) {
            const int p = plane(random);
            // The four ranges match the four lengths of UTF-8 only roughly, but leave out 0xD800
            // to 0xDFFF exactly: surrogates have no UTF-8 form, and no round trip could succeed
            // with them.
            char32_t code =
                p == 0   ? std::uniform_int_distribution<char32_t>(0x20, 0x7E)(random)
                : p == 1 ? std::uniform_int_distribution<char32_t>(0x80, 0xD7FF)(random)
                : p == 2 ? std::uniform_int_distribution<char32_t>(0xE000, 0xFFFF)(random)
                         : std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(random);
            codes.push_back(code);
        }
        std::string utf8;
        std::u16string units;
        for (const char32_t code : codes) {
            // The expected UTF-8 is encoded here by hand, not by the code under test. U+20AC takes
            // the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
            if (code < 0x80) {
                utf8.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                utf8 += {static_cast<char>(0xC0 | (code >> 6)),
                         static_cast<char>(0x80 | (code & 0x3F))};
            } else if (code < 0x10000) {
                utf8 += {static_cast<char>(0xE0 | (code >> 12)),
                         static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (code & 0x3F))};
            } else {
                utf8 += {static_cast<char>(0xF0 | (code >> 18)),
                         static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                         static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (code & 0x3F))};
            }
            if (code < 0x10000) {
                units.push_back(static_cast<char16_t>(code));
            } else {
                // Less 0x10000 a code has 20 bits, ten for each half of the pair: U+1F600 leaves
                // 0xF600, whose upper bits 0x3D give D83D and lower bits 0x200 give DE00.
                units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            }
        }
        // The marks are needed: the little-endian text is read under Detect and the big-endian
        // text under Utf16, which takes text without a mark as little-endian.
        std::string little = "\xFF\xFE";
        std::string big = "\xFE\xFF";
        for (const char16_t unit : units) {
            little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
        }
        // An odd start moves every later boundary by one byte.
        const std::string lead(static_cast<std::size_t>(run % 2), 'x');
        EXPECT_EQ(Decode_all(lead + utf8, E::Detect).Text, lead + utf8) << run;
        const Decoded fromLittle = Decode_all(little, E::Detect);
        EXPECT_EQ(fromLittle.Error, "") << run;
        // Compared under EXPECT_TRUE, so that a mismatch does not print two very long strings.
        EXPECT_TRUE(fromLittle.Text == utf8) << run;
        const Decoded fromBig = Decode_all(big, E::Utf16);
        EXPECT_EQ(fromBig.Error, "") << run;
        EXPECT_TRUE(fromBig.Text == utf8) << run;
    }
}

// A read that fails hands on the text of the bytes it gave, then fails with the system's reason.
TEST(TextDecoder, ReadErrorAfterTheTextBeforeIt) {
    for (const TextEncoding encoding : {E::Detect, E::Windows1252}) {
        // The literal is split because a hex escape takes in every hex digit after it, and d, e
        // and f are such digits. Four bytes are given, the last being 0xC3, the first half of the
        // two-byte character.
        FailingInput failing(
            "abc\xC3\xA9"
            "def",
            4);  // the read fails within the character
        std::istream in(&failing);
        TextDecoder decoder(in, encoding);
        std::string text;
        int error = 0;
        try {
            for (std::string_view piece = decoder.Next(); !piece.empty(); piece = decoder.Next())
                text += piece;
        } catch (const EncodingError&) {
            // The half character before the failure must not be taken for input cut short. This
            // handler stands first because handlers are tried in order.
            ADD_FAILURE() << "a read error, not an encoding error";
        } catch (const std::runtime_error&) {
            // Saved at once, before another library call can change errno.
            error = errno;
        }
        EXPECT_EQ(error, EIO);
        // In UTF-8 the lone 0xC3 is no character yet and is held back. In Windows-1252 it is a
        // whole character, U+00C3, and comes out as C3 83.
        EXPECT_EQ(text, encoding == E::Detect ? "abc" : "abc\xC3\x83");
    }
}

}  // namespace
}  // namespace norav::tests
