#pragma once

#include <string_view>

namespace norav {

// The worksheet's commands as the desktop program and the page both caption them.
inline constexpr std::string_view ComputeCaption = "Compute";
// New Case empties every score, the notes and the results, so that what is saved, copied or
// printed next holds the next case alone; it asks first while a report is not saved.
inline constexpr std::string_view NewCaseCaption = "New Case";

}  // namespace norav
