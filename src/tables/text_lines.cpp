/*
 * Turns text taken from input files into forms that fit one output line, a terminal or a
 * workbook's XML. Escape_controls and Workbook_text walk the text character by character through
 * Decode_utf8 and step on by its Length for valid and invalid results alike, so they end only
 * because that Length is at least 1. The two line-break functions go byte by byte, which works
 * because CR and LF do not occur inside a multi-byte UTF-8 sequence.
 */
#include "tables/text_lines.hpp"

#include <cstdint>

#include "numeric/utf8.hpp"

namespace norav {

namespace {

// Writes exactly digits hex digits, highest first: 0x9B with 4 digits takes shifts 12, 8, 4 and 0
// and gives 009b.
void Append_hex(std::string& out, const char* prefix, std::uint32_t value, int digits) {
    static constexpr char Digits[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(Digits[(value >> shift) & 0xFu]);
}

}  // namespace

std::string Join_message_lines(std::string_view message) {
    std::string joined;
    // A joined break grows the text by two bytes, so the spare 16 cover eight of them before the
    // string must grow.
    joined.reserve(message.size() + 16);
    for (const char c : message) {
        if (c == '\r') {
            joined += " / ";
        } else {
            joined.push_back(c);
        }
    }
    return joined;
}

std::string Escape_line_breaks(std::string_view cell) {
    std::string shown;
    shown.reserve(cell.size());
    for (const char c : cell) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

std::string Escape_controls(std::string_view line) {
    std::string shown;
    shown.reserve(line.size());
    while (!line.empty()) {
        const Utf8Char c = Decode_utf8(line);
        if (!c.Valid) {
            Append_hex(shown, "\\x", static_cast<unsigned char>(line[0]), 2);
        } else if (c.Code == '\r') {
            shown += "\\r";
        } else if (c.Code == '\n') {
            shown += "\\n";
        } else if (c.Code == '\t') {
            shown += "\\t";
        } else if (c.Code < 0x20 || c.Code == 0x7F) {
            Append_hex(shown, "\\x", c.Code, 2);
        } else if (c.Code >= 0x80 && c.Code <= 0x9F) {
            Append_hex(shown, "\\u", c.Code, 4);
        } else {
            shown.append(line.substr(0, c.Length));
        }
        line.remove_prefix(c.Length);
    }
    return shown;
}

std::string Workbook_text(std::string_view text, bool* replaced) {
    static constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string kept;
    kept.reserve(text.size());
    bool any = false;
    while (!text.empty()) {
        // A run of printable ASCII, most text, goes in whole.
        std::size_t run = 0;
        while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F) ++run;
        if (run > 0) {
            kept.append(text.substr(0, run));
            text.remove_prefix(run);
            continue;
        }
        // Bytes from 0x80 up end the run above whether char is signed or not. DEL ends it too but
        // passes the test below.
        const Utf8Char c = Decode_utf8(text);
        const bool allowed =
            c.Valid && (c.Code >= 0x20 || c.Code == '\t' || c.Code == '\n' || c.Code == '\r') &&
            c.Code != 0xFFFE && c.Code != 0xFFFF;
        if (allowed) {
            kept.append(text.substr(0, c.Length));
        } else {
            kept.append(Replacement);
            any = true;
        }
        text.remove_prefix(c.Length);
    }
    if (replaced != nullptr) *replaced = any;
    return kept;
}

std::string_view Utf8_prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out. For the bytes 61 C3 A9 and maxBytes 2, end goes from 2
    // to 1 and only 61 is kept.
    std::size_t end = maxBytes;
    // Back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    return text.substr(0, end);
}

}  // namespace norav
