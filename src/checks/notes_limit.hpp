#pragma once

#include <cstddef>
#include <string_view>

namespace norav {

// The most the worksheet's notes box holds, counted as Notes_limit_length counts.
inline constexpr int NotesMaxLength = 250;

// The length of UTF-8 notes as the notes box counts it against NotesMaxLength: a line break (CR
// LF, LF, a lone CR, U+2028 or U+2029) counts two, a character beyond U+FFFF counts two (the box
// holds it as two UTF-16 units), any other character one. A byte that does not belong to a valid
// UTF-8 sequence counts as one character.
std::size_t Notes_limit_length(std::string_view notes);

// The byte length of the longest start of the notes whose Notes_limit_length is at most room:
// what the notes box keeps of a paste when room is left. Characters and CR LF pairs are kept
// whole or dropped whole.
std::size_t Notes_cut_point(std::string_view notes, std::size_t room);

}  // namespace norav
