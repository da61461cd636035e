/*
 * Rewrites line break characters one byte at a time; UTF-8 text comes through whole, since no byte
 * of a multibyte character equals CR or LF.
 */
#include "cli/text_lines.hpp"

namespace norav {

std::string Join_message_lines(std::string_view message) {
    std::string joined;
    // Each break grows the text by two bytes, so the 16 spare ones cover eight breaks without a
    // new allocation.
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

}  // namespace norav
