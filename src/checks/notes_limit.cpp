#include "checks/notes_limit.hpp"

namespace norav {

namespace {

struct Character {
    std::size_t Bytes = 1;
    std::size_t Length = 1;  // as the limit counts it
};

// The character that starts at byte i (i < text.size()).
Character Character_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead == '\n') return {1, 2};
    if (lead == '\r') {
        const bool pair = i + 1 < text.size() && text[i + 1] == '\n';
        return {pair ? 2u : 1u, 2};
    }
    std::size_t bytes = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        bytes = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        bytes = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        bytes = 4;
        code = lead & 0x07u;
    } else {
        return {};  // ASCII, or a byte that cannot start a sequence
    }
    if (i + bytes > text.size()) return {};
    for (std::size_t k = 1; k < bytes; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return {};
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    const bool overlong = (bytes == 3 && code < 0x800) || (bytes == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
    if (code == 0x2028 || code == 0x2029) return {bytes, 2};
    return {bytes, code > 0xFFFF ? 2u : 1u};
}

}  // namespace

std::size_t Notes_limit_length(std::string_view notes) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < notes.size();) {
        const Character c = Character_at(notes, i);
        length += c.Length;
        i += c.Bytes;
    }
    return length;
}

std::size_t Notes_cut_point(std::string_view notes, std::size_t room) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < notes.size()) {
        const Character c = Character_at(notes, i);
        if (used + c.Length > room) break;
        used += c.Length;
        i += c.Bytes;
    }
    return i;
}

}  // namespace norav
