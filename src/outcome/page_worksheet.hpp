#pragma once

// What the browser page shows of its worksheet and results besides the texts the desktop windows
// share with it, and the rules it types the notes and scores with, so that the page draws and
// handles events and holds no text or rule of its own.

#include <string>
#include <string_view>
#include <vector>

#include "outcome/command_captions.hpp"

namespace norav {

struct ComputedCase;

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
// Compute and New Case as the desktop program captions them (command_captions.hpp); the
// desktop's Clear Data keeps the blank its window was designed with.
inline constexpr std::string_view ClearDataCaption = "Clear Data";
// The page's New Case asks first when the report is neither saved nor copied.
inline constexpr std::string_view NewCaseQuestion =
    "The report is neither saved nor copied, and a new case clears it. Start a new case?";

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

// How a save went: a download only started (the browser saves it as its settings say, or
// refuses, and the page is not told which), a file saved where the user chose it, the choice
// cancelled, or a failure (detail: why). For the report (report true), a download only started
// leaves the warning on leaving the page, and the line says so.
enum class SaveOutcome { Started, Saved, Cancelled, Failed };
std::string Save_outcome_text(SaveOutcome outcome, std::string_view fileName,
                              std::string_view detail, bool report);

// The results at a glance beside the report: the table's caption, the line a screen reader
// announces after a Compute, and the banner over results whose entries have changed since.
inline constexpr std::string_view ResultsTableCaption = "Results of the last Compute";
inline constexpr std::string_view StaleResultsText =
    "Not the current entries: the entries changed after these results were computed. Compute "
    "again for the results of what the worksheet holds now.";
// How many measures a Compute scored, for the announcement once it is done.
std::string Results_announcement(const ComputedCase& computed);

// Copy report, and the line that says how it went.
inline constexpr std::string_view CopyReportCaption = "Copy report";
inline constexpr std::string_view ReportCopiedText = "The report is on the clipboard.";
inline constexpr std::string_view CopyFailedText =
    "The report could not be copied here: select it in the box and copy it with the keyboard.";

// The folder form opened as a file: the browser will not let the page load its engine from
// disk, so the page says how to serve it (and where the form that works from disk is).
inline constexpr std::string_view NeedsServerText =
    "This form of the page cannot start when opened as a file: the browser refuses to load its "
    "engine from disk. Serve its folder instead: in the folder, run  python3 -m http.server  "
    "and open http://localhost:8000/ . The single-file page (norav.html) works from disk.";

// The text a key types in a score field, given the key's place on the keyboard (`code`, as
// browsers name it) and what the layout makes it type (`key`). The numeric keypad's decimal key
// means the decimal point whatever it types (a comma under German and other layouts), as in the
// desktop's fields; so does the comma of an on-screen keyboard (a key with no place: code empty).
std::string Typed_key_text(std::string_view code, std::string_view key);

// A typed text that a score field did not take (a key the filter refused, or what went beyond
// the length limit) leaves the field holding something else than was typed: the line under the
// field's warning says so, and until the field is corrected Compute says which field it is
// rather than score a value nobody saw change.
std::string Refusal_note(std::string_view dropped);
std::string Refusal_pending_text(int k, bool retest);

// The line under the notes: how much of the limit the notes use, as the limit counts it.
std::string Notes_count_text(std::string_view notes);
// What follows the count when typing or a paste met the limit: how much was left out, counted as
// the limit counts ("; 56 more did not fit").
std::string Notes_cut_text(std::size_t dropped);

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
