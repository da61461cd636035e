#include "checks/notes_limit.hpp"

#include "numeric/utf8.hpp"

namespace norav {

namespace {

struct Character {
    std::size_t Bytes = 1;
    std::size_t Length = 1;  // as the limit counts it
};

// The character that starts at byte i (i < text.size()).
Character Character_at(std::string_view text, std::size_t i) {
    const char lead = text[i];
    if (lead == '\n') return {1, 2};
    if (lead == '\r') {
        const bool pair = i + 1 < text.size() && text[i + 1] == '\n';
        return {pair ? 2u : 1u, 2};
    }
    const Utf8Char c = Decode_utf8(text.substr(i));
    if (!c.Valid) return {};  // a byte that does not belong to a character counts one
    const char32_t code = c.Code;
    const std::size_t bytes = c.Length;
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
