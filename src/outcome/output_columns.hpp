#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/per_measure.hpp"

namespace norav {

// How a cell is written: text as it is, a number as a number.
enum class CellKind { Text, Number };

// What a measure's cells are taken from: the scores that were entered and, for a measure that
// was computed, its statistics. The texts are the cells as read, which a text output echoes
// rather than the parsed value's digits; they are also there for a rejected row, whose scores
// are not.
struct MeasureCellSource {
    std::optional<double> Test;
    std::optional<double> Retest;
    const TChangeResult* Result = nullptr;  // null for a missing measure
    std::string_view TestText{};
    std::string_view RetestText{};
};

// What a row's own cells are taken from.
struct RowCellSource {
    std::string_view Id{};
    bool Accepted = false;
    std::string_view Message{};  // why the row was rejected; empty for an accepted row
    std::string_view Notes{};    // the notes cell as read, whole
    // A line of the long form: its measure, whose status the line shows; null in the wide form.
    const MeasureCellSource* Measure = nullptr;
};

// Input says whether the cell is the input's own text (which --safe-cells defuses).
struct RowColumn {
    std::string_view Name;
    CellKind Kind;
    bool Input;
    std::string_view (*Value)(const RowCellSource&);
    std::string_view Help;
};

// A measure's column is named by the measure key and Suffix. Numbers print with
// SignificantDigits, 17 reading back to the same double. A column of an entered score has
// Entered, its cell as read; a statistic's is null.
struct MeasureColumn {
    std::string_view Suffix;
    CellKind Kind;
    std::optional<double> (*Value)(const MeasureCellSource&);
    int SignificantDigits;
    std::string_view Help;
    std::string_view (*Entered)(const MeasureCellSource&) = nullptr;
};

// The columns telling a row's outcome, and the status of a rejected row: an earlier run's output
// is read back by them.
inline constexpr std::string_view StatusColumn = "status";
inline constexpr std::string_view MessageColumn = "message";
inline constexpr std::string_view RejectedStatus = "error";

namespace detail {
constexpr std::string_view Row_status(const RowCellSource& s) {
    if (!s.Accepted) return RejectedStatus;
    return s.Measure != nullptr && s.Measure->Result == nullptr ? "missing" : "ok";
}
}  // namespace detail

// The columns every output row starts with; the input's carried columns stand after the first
// CarriedAfter of them, so that a row still reads from its id.
inline constexpr auto RowColumns = std::to_array<RowColumn>({
    {"id", CellKind::Text, true, [](const RowCellSource& s) { return s.Id; },
     "the row's id, as in the input"},
    {"notes", CellKind::Text, true, [](const RowCellSource& s) { return s.Notes; },
     "the notes, as in the input (whole, where the report may cut them)"},
    {StatusColumn, CellKind::Text, false, detail::Row_status,
     "ok, or error for a rejected row (long form: missing, not computed)"},
    {MessageColumn, CellKind::Text, false, [](const RowCellSource& s) { return s.Message; },
     "why a row was rejected: the failing cell's column and message"},
});
inline constexpr std::size_t CarriedAfter = 1;

// The long form has a line per row and measure: the row's columns with the measure's key (in
// LongMeasureColumn) and its columns (named by their suffixes without the '_') before the row's
// column LongMeasureAt, so that each line still ends with its status and message.
inline constexpr std::size_t LongMeasureAt = 2;
inline constexpr std::string_view LongMeasureColumn = "measure";

namespace detail {
// A statistic is shown only for a measure that was computed.
template <double TChangeResult::*Field>
constexpr std::optional<double> Statistic(const MeasureCellSource& s) {
    if (s.Result == nullptr) return std::nullopt;
    return (*s.Result).*Field;
}
}  // namespace detail

// Each measure's columns, in the order they follow one another, the entered scores first. A
// missing measure still shows the score that was entered, and a rejected row its cells as read. A
// new column is one entry here (or in RowColumns); the CSV, the workbook and the usage text follow,
// and a test asks the manual page to name it.
inline constexpr auto MeasureColumns = std::to_array<MeasureColumn>({
    {"_test", CellKind::Number, [](const MeasureCellSource& s) { return s.Test; }, 17,
     "the test score as read, also when alone or in a rejected row",
     [](const MeasureCellSource& s) { return s.TestText; }},
    {"_retest", CellKind::Number, [](const MeasureCellSource& s) { return s.Retest; }, 17,
     "the retest score as read, also when alone or in a rejected row",
     [](const MeasureCellSource& s) { return s.RetestText; }},
    {"_t_score", CellKind::Number, detail::Statistic<&TChangeResult::Tscore>, 17,
     "the T score for change"},
    {"_t_low", CellKind::Number, detail::Statistic<&TChangeResult::TscoreLow>, 17,
     "the T score's lower 95% limit"},
    {"_t_high", CellKind::Number, detail::Statistic<&TChangeResult::TscoreHigh>, 17,
     "the T score's upper 95% limit"},
    {"_percent_lower", CellKind::Number, detail::Statistic<&TChangeResult::PercentLower>, 17,
     "the percentage of people expected to score lower at retest"},
    {"_percent_low", CellKind::Number, detail::Statistic<&TChangeResult::PercentLow>, 17,
     "that percentage's lower 95% limit"},
    {"_percent_high", CellKind::Number, detail::Statistic<&TChangeResult::PercentHigh>, 17,
     "that percentage's upper 95% limit"},
});

// One cell of an output row: a number when Number holds one, else Text (empty: an empty cell).
struct OutputCell {
    std::optional<double> Number;
    std::string Text;

    friend bool operator==(const OutputCell&, const OutputCell&) = default;
};

// The names of an output row's columns, carried being the names of the input's carried columns.
std::vector<std::string> Output_column_names(const std::vector<std::string>& carried = {});

// The names of the long form's columns.
std::vector<std::string> Long_column_names(const std::vector<std::string>& carried = {});

// A measure column's name in the long form: its suffix without the '_'.
constexpr std::string_view Long_column_name(const MeasureColumn& column) {
    return column.Suffix.substr(1);
}

// How many columns each measure has, and every row.
inline constexpr std::size_t Measure_column_count() { return MeasureColumns.size(); }

// How many of a measure's columns, the first ones, hold its entered scores.
inline constexpr std::size_t EnteredColumnCount = 2;

// The value of a measure's column; a statistic's zero is plain zero whatever its sign.
std::optional<double> Measure_cell_value(const MeasureColumn& column,
                                         const MeasureCellSource& source);

// An output row as typed cells: the row's own columns with the carried cells in their place,
// then each measure's (sources[k] for measure k). An entered score is a number where it was
// read as one, else the text read (a rejected row's).
std::vector<OutputCell> Output_row(const RowCellSource& row,
                                   const std::vector<std::string_view>& carried,
                                   const PerMeasure<MeasureCellSource>& sources);

// The columns as the usage text describes them: one line a column, indented by indent, the
// help aligned after the names; a measure's columns are named with K for its key.
std::string Output_columns_help(std::string_view indent);

}  // namespace norav
