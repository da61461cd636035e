/*
 * Turns the column tables RowColumns and MeasureColumns into header names, typed cells and usage
 * text. Each function walks the same tables in the same order, which is what keeps a cell under
 * its own heading: a row from Output_row matches Output_column_names position by position,
 * provided both get the same carried columns. The checks at the top run at compile time, so a
 * table entry that the loops could not handle stops the build.
 */
#include "outcome/output_columns.hpp"

#include <algorithm>

#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {
// A row column's value is text and a measure column's a number; a column of another kind needs
// a value of that kind first.
constexpr bool Kinds_agree() {
    // Output_row puts a row column's value into Text and a measure column's into Number without
    // looking at Kind, so a table entry of the other kind would be written wrongly.
    for (const RowColumn& column : RowColumns) {
        if (column.Kind != CellKind::Text) return false;
    }
    for (const MeasureColumn& column : MeasureColumns) {
        if (column.Kind != CellKind::Number) return false;
    }
    return true;
}
static_assert(Kinds_agree());
// A row starts with its id, and the long form's measure stands among the row's columns.
static_assert(RowColumns[0].Name == "id" && CarriedAfter >= 1);
// The long form inserts its measure columns when the loop reaches this index, so an index equal to
// RowColumns.size() would drop them silently. Together the two bounds also keep CarriedAfter
// inside the loop's range.
static_assert(LongMeasureAt >= CarriedAfter && LongMeasureAt < RowColumns.size());
}  // namespace

std::vector<std::string> Output_column_names(const std::vector<std::string>& carried) {
    std::vector<std::string> names;
    names.reserve(RowColumns.size() + carried.size() + MeasureCount * MeasureColumns.size());
    for (std::size_t i = 0; i < RowColumns.size(); ++i) {
        // The carried names go in before column i is added. With CarriedAfter at 1 and carried
        // names age and sex, the row begins id, age, sex, notes.
        if (i == CarriedAfter) names.insert(names.end(), carried.begin(), carried.end());
        names.emplace_back(RowColumns[i].Name);
    }
    // Measures are numbered from 1 to MeasureCount inclusive, as in Output_row.
    for (int k = 1; k <= MeasureCount; ++k) {
        for (const MeasureColumn& column : MeasureColumns) {
            names.push_back(std::string(Measure_key(k)).append(column.Suffix));
        }
    }
    return names;
}

std::vector<std::string> Long_column_names(const std::vector<std::string>& carried) {
    std::vector<std::string> names;
    names.reserve(RowColumns.size() + carried.size() + 1 + MeasureColumns.size());
    for (std::size_t i = 0; i < RowColumns.size(); ++i) {
        if (i == CarriedAfter) names.insert(names.end(), carried.begin(), carried.end());
        // This test comes after the one for carried columns, so carried names would still stand
        // first if both indices were equal. As the constants are, the order is id, carried, notes,
        // measure and its columns, status, message.
        if (i == LongMeasureAt) {
            names.emplace_back(LongMeasureColumn);
            for (const MeasureColumn& column : MeasureColumns) {
                names.emplace_back(Long_column_name(column));
            }
        }
        names.emplace_back(RowColumns[i].Name);
    }
    return names;
}

std::optional<double> Measure_cell_value(const MeasureColumn& column,
                                         const MeasureCellSource& source) {
    // Negative zero compares equal to 0 and is overwritten with plain zero below; an empty value
    // stays empty.
    std::optional<double> value = column.Value(source);
    // Printed text shows no sign on zero; a number cell must not either.
    if (value && *value == 0) *value = 0;
    return value;
}

std::vector<OutputCell> Output_row(const RowCellSource& row,
                                   const std::vector<std::string_view>& carried,
                                   const PerMeasure<MeasureCellSource>& sources) {
    std::vector<OutputCell> cells;
    cells.reserve(RowColumns.size() + carried.size() + MeasureCount * MeasureColumns.size());
    for (std::size_t i = 0; i < RowColumns.size(); ++i) {
        if (i == CarriedAfter) {
            // The views are copied into strings, so the finished row does not depend on the input
            // buffer.
            for (const std::string_view cell : carried) cells.push_back({{}, std::string(cell)});
        }
        cells.push_back({{}, std::string(RowColumns[i].Value(row))});
    }
    for (int k = 1; k <= MeasureCount; ++k) {
        for (const MeasureColumn& column : MeasureColumns) {
            OutputCell cell{Measure_cell_value(column, sources[k]), {}};
            // A rejected row's "abc" has no number and is echoed as text. A statistic of a missing
            // measure has no Entered function, so both halves stay empty and the cell is blank.
            if (!cell.Number && column.Entered != nullptr) cell.Text = column.Entered(sources[k]);
            cells.push_back(std::move(cell));
        }
    }
    return cells;
}

std::string Output_columns_help(std::string_view indent) {
    std::vector<std::pair<std::string, std::string_view>> lines;
    for (std::size_t i = 0; i < RowColumns.size(); ++i) {
        if (i == CarriedAfter) lines.emplace_back("...", "the carried input columns");
        lines.emplace_back(std::string(RowColumns[i].Name), RowColumns[i].Help);
    }
    for (const MeasureColumn& column : MeasureColumns) {
        lines.emplace_back(std::string("K").append(column.Suffix), column.Help);
    }
    // The width needs a pass of its own, since the longest name must be known before the first
    // line is padded.
    std::size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.first.size());
    std::string text;
    for (const auto& [name, help] : lines) {
        // The subtraction cannot wrap, because width is at least each name's length. The longest
        // name, K_percent_lower, has 15 characters and gets 2 blanks; id gets 15.
        text.append(indent).append(name).append(width + 2 - name.size(), ' ');
        text.append(help).push_back('\n');
    }
    return text;
}

}  // namespace norav
