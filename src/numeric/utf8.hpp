#pragma once

#include <cstddef>
#include <string_view>

namespace norav {

// One character of UTF-8 text: its code point and length in bytes, or, for a byte that does not
// start a well-formed sequence (an overlong form, a surrogate, past U+10FFFF, cut short), that
// byte alone with Valid false.
struct Utf8Char {
    char32_t Code = 0;
    std::size_t Length = 1;
    bool Valid = false;
};

// The character that text (not empty) starts with.
Utf8Char Decode_utf8(std::string_view text);

}  // namespace norav
