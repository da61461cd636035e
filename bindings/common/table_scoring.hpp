#pragma once

// The batch scorer on a table handed over by R or Python: the cells become the scorer's records,
// its own code scores them into CSV text, and that text is read back as typed columns. Nothing
// about rows is done here a second time, so a binding gives what norav-score gives.

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "scoring/measure_catalogue.hpp"

namespace norav {

// A column as a binding hands it over: its cells as text (missing ones empty), or as numbers
// (NaN missing), which are written the shortest way that reads back to the same double.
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
};

// An output column: numbers for a number column of the output table, the input column's own
// values for a column carried through (and the id), text otherwise.
struct ScoredColumn {
    enum class Kind { Text, Number, Input };
    std::string Name;
    Kind ColumnKind = Kind::Text;
    int InputColumn = -1;  // for Kind::Input: which of the input columns it repeats
    std::vector<std::string> Texts;
    std::vector<double> Numbers;  // NaN for an empty cell
};

struct ScoredTable {
    std::vector<ScoredColumn> Columns;
    std::size_t Rows = 0;
    // How many output rows each input row gives, one after another (MeasureCount in the long
    // form): a column that repeats an input column repeats each of its values so often.
    std::size_t RowsPerInputRow = 1;
};

// The table cannot be scored at all: a bad header (a repeated or misspelt score column, no score
// column, an id column named that is not there), columns of different lengths, or a build that
// fails its self-test.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What norav-score --format csv (with --long when options.Long) gives for the table, one output
// column after another. Warnings
// of the numerical routines are appended to warnings. Throws TableError.
ScoredTable Score_table(const std::vector<TableColumn>& table, const TableOptions& options,
                        std::vector<std::string>& warnings);

// The same for a CSV file read as norav-score reads it (its delimiter found from the header);
// the id and the carried columns are text then.
ScoredTable Score_file(const std::string& path, const TableOptions& options,
                       std::vector<std::string>& warnings);

// What norav-score --format report gives for the table, as lines; each rejected row's message
// (with its row number, the first row being 1) is appended to warnings. Throws TableError.
std::vector<std::string> Report_table(const std::vector<TableColumn>& table,
                                      const TableOptions& options,
                                      std::vector<std::string>& warnings);

// The text a number cell is given: empty for NaN, else the shortest form that reads back.
std::string Number_cell_text(double value);

// The same for a CSV file read as norav-score reads it.
std::vector<std::string> Report_file(const std::string& path, const TableOptions& options,
                                     std::vector<std::string>& warnings);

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
