#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norav {

// The lines of a notes cell as the worksheet's notes memo would hold them: split at every line
// break (CR LF, LF or a lone CR) and nowhere else; an empty last line is not counted, so empty
// notes give no line at all.
std::vector<std::string> Split_note_lines(std::string_view notes);

// A warning's lines (joined by bare carriage returns) on one line, joined by " / ".
std::string Join_message_lines(std::string_view message);

}  // namespace norav
