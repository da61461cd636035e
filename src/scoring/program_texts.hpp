#pragma once

// The program's own fixed texts that the report and both windows share.

#include <string_view>

namespace norav {

// The program's title line: caption of the worksheet and heading of every report.
inline constexpr std::string_view ProgramTitle =
    "NORAV_Zorevudo.EXE: Regression-based T scores for change when retesting with the NORAV";

// Name of the saved worksheet file in the program's folder.
inline constexpr std::string_view DataFileName = "NORAV_Zorevudo.txt";

// Caption of the notes label, which the report copies before the first line of notes.
inline constexpr std::string_view NotesCaption = "User's Notes:";

// Prefix of the results viewer's caption.
inline constexpr std::string_view ResultsCaptionPrefix = "Results viewer: ";

}  // namespace norav
