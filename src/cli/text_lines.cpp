#include "cli/text_lines.hpp"

namespace norav {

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
