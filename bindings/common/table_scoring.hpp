#pragma once

// The batch scorer on a table handed over by R or Python: the cells become the scorer's records,
// its own code scores them into CSV text, and that text is read back as typed columns. Nothing
// about rows is done here a second time, so a binding gives what norav-score gives.

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "diagnostic_words.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

// A column as a binding hands it over: its cells as text (missing ones empty), or as numbers
// (NaN missing), which are written as Number_cell_text writes them.
using TableCells = std::variant<std::vector<std::string>, std::vector<double>>;

struct TableColumn {
    std::string Name;
    TableCells Cells;
};

struct TableOptions {
    // Texts that stand for a missing score; nothing: the batch scorer's default set.
    std::optional<std::vector<std::string>> MissingTexts;
    // The column that holds the ids, matched as the scorer matches its column names (norav-score
    // --id); "id" or empty: the column named id, when there is one. Another name must be there.
    std::string IdColumn = "id";
    // The long form, norav-score --long: a row per input row and measure.
    bool Long = false;
    // Whose words the remedies of the messages are said in: each binding sets its own.
    FrontEnd Words = FrontEnd::R;
};

// An output column: numbers for a number column of the output table, the input column's own
// values for a column carried through (and the id), text otherwise. The entered scores' columns
// are numbers too: the value of each cell as read (000030 is 30), also in a rejected row, except
// that a rejected row with a score cell that is no number (12a) has all of its score cells NaN,
// which its status and message still reject when the table is scored again.
struct ScoredColumn {
    enum class Kind { Text, Number, Input };
    std::string Name;
    Kind ColumnKind = Kind::Text;
    int InputColumn = -1;  // for Kind::Input: which of the input columns it repeats
    std::vector<std::string> Texts;
    std::vector<double> Numbers;  // NaN for an empty cell (and as said above)
};

struct ScoredTable {
    std::vector<ScoredColumn> Columns;
    std::size_t Rows = 0;
    // How many output rows each input row gives, one after another (MeasureCount in the long
    // form): a column that repeats an input column repeats each of its values so often.
    std::size_t RowsPerInputRow = 1;
};

// The table cannot be scored at all: a bad header (a repeated or misspelt score column, no score
// column, an id column named that is not there), columns of different lengths, a build that
// fails its self-test, or a scored table that cannot be handed back whole (its header or a row
// passes a bound of the CSV reader it is read back with): never a table with a cell, a column
// or a row missing.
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

// What norav-score --format csv (with --long when options.Long) gives for the table, one output
// column after another. Throws TableError.
ScoredTable Score_table(const std::vector<TableColumn>& table, const TableOptions& options,
                        CallNotes& notes);

// The same for a CSV file read as norav-score reads it (its delimiter found from the header);
// the id and the carried columns are text then.
ScoredTable Score_file(const std::string& path, const TableOptions& options, CallNotes& notes);

// What norav-score --format report gives for the table, as lines; the rejected rows, which it
// leaves out, are told in notes. Throws TableError.
std::vector<std::string> Report_table(const std::vector<TableColumn>& table,
                                      const TableOptions& options, CallNotes& notes);

// The same for a CSV file read as norav-score reads it.
std::vector<std::string> Report_file(const std::string& path, const TableOptions& options,
                                     CallNotes& notes);

// The text a number cell is given: empty for NaN, else the shortest digits that read back to
// the same double, in plain decimal notation (0.0001, never 1e-04): the scorer's cell rule takes
// no exponent.
std::string Number_cell_text(double value);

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
