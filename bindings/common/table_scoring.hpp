#pragma once

// The batch scorer on a table handed over by R or Python: the cells become the scorer's records
// (FrameSource) and its rows typed columns (ColumnSink), with no text in between. Nothing about
// rows is done here a second time, so a binding gives what norav-score gives.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_options.hpp"
#include "batch/column_sink.hpp"
#include "batch/frame_source.hpp"
#include "diagnostic_words.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

// A column as a binding hands it over, viewed where the language holds it (FrameSource).
using TableCells = FrameCells;
using TableColumn = FrameColumn;

// What a call can say that norav-score can say on its command line, each as there (its usage
// text says what it does): the batch scorer takes it in its BatchOptions.
struct TableOptions {
    // --na-only: the only texts that stand for a missing score; nothing: the scorer's default set.
    std::optional<std::vector<std::string>> MissingTexts;
    // --na: texts that stand for a missing score besides those.
    std::vector<std::string> ExtraMissingTexts;
    // --id: the column that holds the ids, matched as the scorer matches its column names; "id"
    // or empty: the column named id, when there is one. Another name must be there.
    std::string IdColumn = "id";
    // --carry: columns carried as data whatever their names.
    std::vector<std::string> Carry;
    // --decimal-comma: a comma in a score cell is a decimal point.
    bool DecimalComma = false;
    // A file's own: --encoding (a name of Text_encoding_named; empty: found from its bytes),
    // --skip (lines above the header), --delimiter (',', ';' or '\t'; '\0': found from the
    // header) and --sheet (a workbook's sheet by name or number; empty: the first holding
    // scores). A table is read already: these are refused with one.
    std::string Encoding;
    std::uint64_t Skip = 0;
    char Delimiter = '\0';
    std::string Sheet;
    // --visit, --test-visit and --retest-visit: a table with a row per visit, whose retest rows
    // are paired by id with the person's row of the test visit (BatchOptions says how). An empty
    // Visit: a row per person.
    std::string Visit;
    std::string TestVisit;
    std::vector<std::string> RetestVisits;
    // --report-id: each report block's notes begin with the row's id.
    bool ReportId = false;
    // --long: a row per input row and measure.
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
// column, an id column named that is not there), columns of different lengths, an option out of
// its bounds (threads, skip, an unknown encoding, a file's option with a table), a file that
// cannot be read, or a build that fails its self-test.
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
    // How the rows to score were made, when they were: paired by visit (how many), or read back
    // from the long form.
    std::vector<std::string> Shape;
    // The ids on more than one row (how many, the first of them named) and the scored rows
    // without an id (how many), a text each: a join by id would pair them wrongly.
    std::vector<std::string> Ids;
};

// Whether each scored row stands for the table's row at its place (in the long form, for
// MeasureCount rows each): not so for a table with a row per visit or one in the long form,
// whose rows are made of several; their id and carried columns are texts then.
bool Rows_follow_table(const std::vector<TableColumn>& table, const TableOptions& options);

// What norav-score --format csv (with --long when options.Long, or when the table is the long
// form) gives for the table, into store as typed columns (ColumnSink): where the rows follow the
// table (Rows_follow_table), the id and the carried columns are the table's own (their
// TypedColumn names the input column), the others numbers or texts. Throws TableError.
void Score_table(std::vector<TableColumn> table, const TableOptions& options, ColumnStore& store,
                 CallNotes& notes);

// The same for a file read as norav-score reads it: CSV (its delimiter found from the header) or,
// in a build that reads them, a workbook's sheet; the id and the carried columns are texts then.
void Score_file(const std::string& path, const TableOptions& options, ColumnStore& store,
                CallNotes& notes);

// What norav-score --format report gives for the table, as lines; the rejected rows, which it
// leaves out, are told in notes. Throws TableError.
std::vector<std::string> Report_table(std::vector<TableColumn> table, const TableOptions& options,
                                      CallNotes& notes);

// The same for a file read as norav-score reads it.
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
