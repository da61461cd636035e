#pragma once

#include <string>
#include <string_view>

#include "tables/record_source.hpp"

namespace norav {

// What every message of norav-score begins with on standard error.
inline constexpr std::string_view MessagePrefix = "norav-score: ";

// A remedy in the words of norav-score's options ("; if it marks a missing score, add --na ."),
// to go after the message it remedies; a RemedyWording.
std::string Command_line_words(const Remedy& remedy);

// text as one word of a shell command: bare when no character of it means anything to the shell,
// else in single quotes.
std::string Shell_word(std::string_view text);

}  // namespace norav
