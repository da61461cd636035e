#include "cli/text_lines.hpp"

namespace norav {

std::vector<std::string> Split_note_lines(std::string_view notes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const char c = notes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string Join_message_lines(std::string_view message) {
    std::string joined;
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

}  // namespace norav
