#pragma once

// Line handling of the batch scorer's texts: a multi-line warning on one line of output.

#include <string>
#include <string_view>
#include <vector>

namespace norav {

// A warning's lines (joined by bare carriage returns) on one line, joined by " / ".
std::string Join_message_lines(std::string_view message);

}  // namespace norav
