#pragma once

// Line handling of the batch scorer's texts: a multi-line warning on one line of output.

#include <string>
#include <string_view>
#include <vector>

namespace norav {

// A warning's lines (joined by bare carriage returns) on one line, joined by " / ".
std::string Join_message_lines(std::string_view message);

// A cell of the input as a message shows it on one line: each CR as \r and each LF as \n.
std::string Escape_line_breaks(std::string_view cell);

}  // namespace norav
