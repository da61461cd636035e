#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norav {

// How many characters of the notes memo's fixed-pitch font fit one line of its text area.
inline constexpr int NotesLineLength = 89;

// The memo's height in pixels while it holds one line or lacks the focus, and while the user
// works in more than one line.
inline constexpr int NotesCollapsedHeight = 25;
inline constexpr int NotesExpandedHeight = 70;

// The notes as the worksheet's memo shows them, one entry per displayed line: the text is split
// at every line break (CR LF, LF or a lone CR); a line longer than NotesLineLength wraps at the
// last break opportunity within it: before a word that follows blanks (the blanks stay at the end
// of the line they follow, however many there are) or after some punctuation (a hyphen, a slash,
// ...); a word longer than a whole line breaks inside it. An empty last line
// is not counted, so empty notes give no line at all. The text is UTF-8 and a character is one
// code point (the memo's font gives every character the same width).
std::vector<std::string> Notes_display_lines(std::string_view notes);

}  // namespace norav
