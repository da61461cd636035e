#pragma once

// What the browser page shows of its worksheet and results besides the texts the desktop windows
// share with it, and the rules it types the notes and scores with, so that the page draws and
// handles events and holds no text or rule of its own.

#include <string>
#include <string_view>
#include <vector>

namespace norav {

// The page's title, the introduction above its worksheet and the caption of the description.
inline constexpr std::string_view PageTitle = "NORAV_Zorevudo";
inline constexpr std::string_view PageLeadText =
    "Regression-based T scores for change, computed in this browser. Type the raw scores at test "
    "(Form 1) and at retest (Form 2); leave a measure blank when it was not given. Nothing you "
    "type leaves this device: the page makes no connection and keeps nothing.";
inline constexpr std::string_view AboutMethodCaption = "About the method";

// The worksheet's headings and commands.
inline constexpr std::string_view WorksheetHeading = "Worksheet";
inline constexpr std::string_view MeasureColumnHeading = "Measure";
inline constexpr std::string_view TestColumnHeading = "Test:";
inline constexpr std::string_view RetestColumnHeading = "Retest:";
inline constexpr std::string_view ComputeCaption = "Compute";
inline constexpr std::string_view ClearDataCaption = "Clear Data";

// The results: the report area, its commands, the file Save report writes and the caption of a
// drawn change profile.
inline constexpr std::string_view ResultsHeading = "Results";
inline constexpr std::string_view ReportCaption = "Report";
inline constexpr std::string_view ReportAccessibleName = "Report (editable)";
inline constexpr std::string_view SaveReportCaption = "Save report";
inline constexpr std::string_view PrintCaption = "Print";
inline constexpr std::string_view ClearResultsCaption = "Clear Results";
inline constexpr std::string_view ReportFileName = "NORAV_Zorevudo report.txt";
inline constexpr std::string_view ProfileShownCaption =
    "Change profile of the last Compute: the T score for change of each measure (diamond) with "
    "its 95% limits (whisker).";

// The line under the notes: how much of the limit the notes use, as the limit counts it.
std::string Notes_count_text(std::string_view notes);

// What the notes box inserts in place of `selected` (a part of `notes`) when `inserted` is typed
// or pasted, as the desktop's box does: a typed text that does not fit the limit whole is dropped
// (empty); a pasted one has its line breaks (CR LF, a lone CR, U+2028, U+2029) made LF and keeps
// its longest start that fits.
std::string Notes_insertion(std::string_view notes, std::string_view selected,
                            std::string_view inserted, bool typed);

// The longest start of the notes within the limit: what the box keeps of a text that reached it
// by another way than typing or pasting.
std::string Notes_within_limit(std::string_view notes);

// A score field's text cut to MaxFieldLength characters as the desktop's field counts them (in
// UTF-16 units, a pair kept whole or dropped whole); a text within the limit comes back as it is.
std::string Field_within_length(std::string_view text);

// The bytes of a saved report: the text's lines (separated by LF) with CR LF between them, as
// the results viewer's Save writes them and the page's Save report downloads them.
std::string Report_file_bytes(std::string_view text);

// The lines of a worksheet message (its lines are joined by a bare carriage return).
std::vector<std::string> Message_lines(std::string_view message);

}  // namespace norav
