#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tables/record_source.hpp"

namespace norav {

// How a front end says a remedy in terms of its own controls (an option of the command line, an
// argument of a package, a control of the page): the words go after the message they remedy, and
// are empty for a remedy the front end cannot offer. An empty function says no remedy at all.
using RemedyWording = std::function<std::string(const Remedy&)>;

// What the words of a remedy are, none when words is empty.
inline std::string Remedy_text(const Remedy& remedy, const RemedyWording& words) {
    return remedy.Kind == RemedyKind::None || !words ? std::string() : words(remedy);
}

// What a run reports, by its cause.
enum class DiagnosticKind {
    NoHeader,          // the input ends before its header row
    BadHeader,         // a repeated or missing column, a header that cannot be read
    NearMissColumn,    // a column that looks like a score column but is none
    NoScoreColumn,     // a header that names no score column
    HeaderOutgrown,    // the rows have more fields than the header
    TitleAboveHeader,  // the header row is a title above the column names
    EarlierResults,    // an earlier run's result columns, replaced
    CarriedColumns,    // columns carried through unchanged
    EncodingError,     // input that is not in its encoding
    InputError,        // input that cannot be read on (a bound passed, a broken workbook)
    ReadError,         // reading or writing failed
    RefusedCell,       // a row rejected for a score cell that is no number
    MissingCodeCell,   // of those, a cell that looks like a missing-value code
    RowRejected,       // a row rejected for another reason
    NotesCut,          // an accepted row whose notes were cut
    Summary,           // the count that closes a run
    VisitPairing,      // a table with a row per visit that cannot be paired: the run stops
    VisitsPaired,      // how the rows of a table with a row per visit were paired
    LongFormRead,      // the input is the long form, read back as the rows it came from
    IdsRepeated,       // ids on more than one row: Count of them, the first few in Ids
    IdsEmpty,          // scored rows without an id: Count of them, in a table with an id column
};

// One thing a run reports, as data: Text says what happened in no front end's words; the remedy,
// when there is one, is for each front end to word (Remedy_text) after it.
struct Diagnostic {
    DiagnosticKind Kind = DiagnosticKind::InputError;
    std::string Text;
    Remedy Suggested;
    std::uint64_t Line = 0;        // of the input, 0 when the report is not about one line
    std::string Id;                // the row's id, when it has one
    std::string Column;            // the column at fault, when one is
    std::string Cell;              // the cell as read, when one is at fault
    std::uint64_t Count = 0;       // of the ids (or rows) the diagnostic counts
    std::vector<std::string> Ids;  // the first few of those ids, in input order
};

// The line a front end shows: the text and its remedy in words.
inline std::string Diagnostic_line(const Diagnostic& diagnostic, const RemedyWording& words) {
    return diagnostic.Text + Remedy_text(diagnostic.Suggested, words);
}

}  // namespace norav
