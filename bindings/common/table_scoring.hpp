#pragma once

// The batch scorer on a table handed over by R or Python: the cells become the scorer's records
// (FrameSource) and its rows typed columns (ColumnSink), with no text in between. Nothing about
// rows is done here a second time, so a binding gives what norav-score gives.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/column_sink.hpp"
#include "batch/frame_source.hpp"
#include "diagnostic_words.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

// A column as a binding hands it over, viewed where the language holds it (FrameSource).
using TableCells = FrameCells;
using TableColumn = FrameColumn;

struct TableOptions {
    // Texts that stand for a missing score; nothing: the batch scorer's default set.
    std::optional<std::vector<std::string>> MissingTexts;
    // The column that holds the ids, matched as the scorer matches its column names (norav-score
    // --id); "id" or empty: the column named id, when there is one. Another name must be there.
    std::string IdColumn = "id";
    // The long form, norav-score --long: a row per input row and measure.
    bool Long = false;
    // Threads computing rows (norav-score --threads), 1 to MaxThreads (others are refused). The
    // language is entered only from the calling thread.
    int Threads = 1;
    // Called on the calling thread at least every tenth of a second while rows are scored: the
    // language's interrupt check. What it throws ends the call, every thread joined.
    std::function<void()> Poll;
    // Whose words the remedies of the messages are said in: each binding sets its own.
    FrontEnd Words = FrontEnd::R;
};

// The table cannot be scored at all: a bad header (a repeated or misspelt score column, no score
// column, an id column named that is not there), columns of different lengths, a bad count of
// threads, or a build that fails its self-test.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a call tells besides its result, for a binding to raise as warnings.
struct CallNotes {
    // The scorer's warnings, one by one: the numerical routines', an earlier run's results in
    // the input, notes cut.
    std::vector<std::string> Warnings;
    // One text for all the rejected rows: how many, and the first of them by row (a file's by
    // line) and id; with the report, why. Empty when no row was rejected.
    std::string RejectedRows;
};

// What norav-score --format csv (with --long when options.Long) gives for the table, into store
// as typed columns (ColumnSink): the id and the carried columns are the table's own (their
// TypedColumn names the input column), the others numbers or texts. Throws TableError.
void Score_table(std::vector<TableColumn> table, const TableOptions& options, ColumnStore& store,
                 CallNotes& notes);

// The same for a CSV file read as norav-score reads it (its delimiter found from the header);
// the id and the carried columns are texts then.
void Score_file(const std::string& path, const TableOptions& options, ColumnStore& store,
                CallNotes& notes);

// What norav-score --format report gives for the table, as lines; the rejected rows, which it
// leaves out, are told in notes. Throws TableError.
std::vector<std::string> Report_table(std::vector<TableColumn> table, const TableOptions& options,
                                      CallNotes& notes);

// The same for a CSV file read as norav-score reads it.
std::vector<std::string> Report_file(const std::string& path, const TableOptions& options,
                                     CallNotes& notes);

// The threads a call computes with unless it names a count: as norav-score, the number of
// processors.
int Default_threads();

// The texts that stand for a missing score unless a call names its own (norav-score's default).
std::vector<std::string> Default_missing_texts();

// Nothing when this build prints the published examples as it must, else why not. Computed once.
const std::optional<std::string>& Self_test_result();

// The measures in catalogue order.
struct MeasureRow {
    std::string Key;
    std::string Caption;
    double MaxScore = 0;
};
std::vector<MeasureRow> Measure_rows();

}  // namespace norav
