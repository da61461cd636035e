#pragma once

#include <string>

#include "tables/sheet_source.hpp"

namespace norav {

// A sheet choice that picks no sheet, in the command line's words: the --sheet that names none,
// or, without --sheet, the score columns looked for.
std::string Sheet_choice_message(const SheetChoiceError& error);

}  // namespace norav
