#pragma once

// The page's section that scores a whole CSV file with the batch scorer: its captions, the status
// line at each step of a run, the counts and the list of rejected rows, and the names of the
// files it downloads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norav {

inline constexpr std::string_view BatchHeading = "Score a CSV file";
inline constexpr std::string_view BatchIntroText =
    "Columns: id, notes and, per measure, its test and retest scores, as for the batch scorer. "
    "The file is read here and never uploaded.";
inline constexpr std::string_view BatchFileCaption = "CSV file";
inline constexpr std::string_view BatchFormatCaption = "Result";
inline constexpr std::string_view BatchCsvFormatCaption = "CSV, one row per person";
inline constexpr std::string_view BatchReportFormatCaption = "Report text";
inline constexpr std::string_view BatchScoreCaption = "Score file";

// The choice of the file's encoding, as the batch scorer's --encoding gives it: each choice's
// name is what that option takes (the empty name detects, as the scorer does without it).
inline constexpr std::string_view BatchEncodingCaption = "Encoding";
struct BatchEncodingChoice {
    std::string_view Name;
    std::string_view Caption;
};
inline constexpr BatchEncodingChoice BatchEncodingChoices[] = {
    {"", "Detect: UTF-8, or UTF-16 by its byte-order mark"},
    {"windows-1252", "Windows-1252"},
    {"latin-1", "Latin-1 (ISO-8859-1)"},
    {"utf-16", "UTF-16 (little-endian without a byte-order mark)"},
};
inline constexpr std::string_view BatchCancelCaption = "Cancel";

// How the file is read, as the batch scorer's --na, --skip and --carry read it. The two lists
// hold their entries between commas, each without the blanks around it.
inline constexpr std::string_view BatchMissingCaption = "Missing-value codes";
inline constexpr std::string_view BatchSkipCaption = "Title lines to skip";
inline constexpr std::string_view BatchSkipHint = "Lines above the column names, passed over.";
inline constexpr std::string_view BatchCarryCaption = "Columns to keep as data";
inline constexpr std::string_view BatchCarryHint =
    "Column names between commas, carried to the result unchanged even where they look like "
    "score columns.";
inline constexpr char BatchListSeparator = ',';

// The file's ids and visits, as the batch scorer's --id, --visit, --test-visit, --retest-visit
// and --report-id take them. Retest visits is a list as above.
inline constexpr std::string_view BatchVisitsCaption = "Ids and visits";
inline constexpr std::string_view BatchIdColumnCaption = "Id column";
inline constexpr std::string_view BatchIdColumnHint =
    "The column of the ids; empty: the one named id.";
inline constexpr std::string_view BatchVisitColumnCaption = "Visit column";
inline constexpr std::string_view BatchVisitColumnHint =
    "For a file with a row per visit (such as a longitudinal export): the column naming each "
    "row's visit, whose measure columns are named by the measure alone. Empty: a row per person.";
inline constexpr std::string_view BatchTestVisitCaption = "Test visit";
inline constexpr std::string_view BatchTestVisitHint = "The visit giving the test scores.";
inline constexpr std::string_view BatchRetestVisitsCaption = "Retest visits";
inline constexpr std::string_view BatchRetestVisitsHint =
    "Visits between commas, each scored against the test visit; empty: every other visit.";
inline constexpr std::string_view BatchReportIdCaption = "Put the id in each report";
inline constexpr std::string_view BatchReportIdNote =
    "Each report's notes begin with its row's id (Id: P1), so that a report tells whose it is.";
// Said among the notes on the run when a file long enough to be split between the workers was
// scored whole on one.
inline constexpr std::string_view BatchWholeNote =
    "Rows paired by visit, and the long form, are read from the whole file: it was scored on one "
    "worker, not split between the cores.";
// The CSV format's long form.
inline constexpr std::string_view BatchLongFormatCaption = "CSV, one line per person and measure";

// Why the visit controls' texts cannot be used, or nothing: a test or retest visit without a
// visit column.
std::optional<std::string> Batch_visits_refusal(std::string_view visitColumn,
                                                std::string_view testVisit,
                                                const std::vector<std::string>& retestVisits);

// What the run's summary says of its ids, after the counts, or nothing when there is nothing to
// say: " 2 ids stand on more than one row: P1, P7. 1 scored row has no id." The first ids
// repeated are given as they are to show.
std::string Batch_ids_text(std::uint64_t repeated, const std::vector<std::string>& firstRepeated,
                           std::uint64_t empty);

// The hint under Missing-value codes: what they are, and the texts that always mark a missing
// score besides an empty cell.
std::string Batch_missing_hint(const std::vector<std::string>& always);

// The entries of a list control's text, empty ones left out.
std::vector<std::string> Batch_list_entries(std::string_view text);

// Whether a list control can hold entry: it has no comma and no blank at either end.
bool Batch_list_holds(std::string_view entry);

// The lines Title lines to skip says (its text, empty for none), or nothing when it says no
// whole number from 0 to most; and why not, then.
std::optional<std::uint64_t> Batch_skip_lines(std::string_view text, std::uint64_t most);
std::string Batch_skip_refusal(std::uint64_t most);

// The result of the last run stays at hand until the next run, for a download that the browser
// refused or that went astray.
inline constexpr std::string_view BatchDownloadAgainCaption = "Download again";

// The batch scorer's --safe-cells for the CSV result, on unless unticked: the page's users are
// the likeliest to open the result in a spreadsheet program.
inline constexpr std::string_view BatchSafeCellsCaption = "Safe cells for spreadsheets";
inline constexpr std::string_view BatchSafeCellsNote =
    "On by default: a text cell of the CSV result that a spreadsheet program would run as a "
    "formula gets a ' before it, as norav-score --safe-cells writes it.";

// The list of rejected rows under the status line: its caption, column headings, and the link
// that downloads every rejected row as a CSV file (Batch_rejected_file_name).
inline constexpr std::string_view BatchRejectedCaption = "Rejected rows";
inline constexpr std::string_view BatchLineHeading = "Line";
inline constexpr std::string_view BatchIdHeading = "Id";
inline constexpr std::string_view BatchColumnHeading = "Column";
inline constexpr std::string_view BatchMessageHeading = "Why";
inline constexpr std::string_view BatchRejectedDownloadCaption = "Download the rejected rows (CSV)";
// The other messages of a run (carried columns, notes cut to the limit, the numerical routines'
// warnings).
inline constexpr std::string_view BatchNotesCaption = "Notes on the run";

// How many rejected rows the list shows; the rest are in the file of rejected rows.
inline constexpr int BatchListedRows = 1000;

// The time left is shown once the run has lasted this long and scored this share of the file:
// before, the rate is mostly the workers' start.
inline constexpr double BatchEstimateSeconds = 1.0;
inline constexpr double BatchEstimateShare = 0.05;

// The steps of a run that the status line tells.
enum class BatchStep {
    NoFile,        // Score file without a file chosen
    Reading,       // the file is being read and split between the workers; detail: how far
    Scoring,       // scoring has begun; detail: the file's size in bytes
    Progress,      // detail: the progress value's words
    NotScored,     // detail: why
    Cancelled,     // the run was cancelled
    AllAccepted,   // every row accepted and the result's download started; detail: the counts
    SomeRejected,  // detail: the counts
};

// The status line of a run on the file fileName. With the report format a rejected row has no
// place in the result, so the line says where the rejected rows are. The page starts a download
// of the result and is not told whether the browser saved it: the line says it started.
std::string Batch_status_text(BatchStep step, std::string_view fileName, bool report,
                              std::string_view detail);

// "200000 rows read: 199990 scored, 10 rejected."
std::string Batch_counts_text(std::uint64_t rowsRead, std::uint64_t rejected);

// "and 120 more rows, all of them in the file of rejected rows": under a list cut short.
std::string Batch_more_rejected_text(std::uint64_t more);

// Why a file that is not text is not scored.
enum class BatchRefusal {
    Workbook,      // a workbook or another zip file, where the page has no workbook reader
    CompoundFile,  // an old-format or password-protected workbook
    Binary,        // a picture, a PDF, a compressed file or the like
};
// kind: what a binary file is, when its signature says ("a PDF document").
std::string Batch_refusal_text(BatchRefusal refusal, std::string_view kind = {});

// The name of the file a run downloads: the input's name without its extension, then what the
// format holds.
std::string Batch_result_file_name(std::string_view fileName, bool report);

// The name of the file of rejected rows.
std::string Batch_rejected_file_name(std::string_view fileName);

// The header of the file of rejected rows, in the list's column order.
std::string Batch_rejected_header();

}  // namespace norav
