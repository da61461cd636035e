#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/output_columns.hpp"
#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The CSV output, in the columns of the output column table (outcome/output_columns.hpp): the
// row's own columns with the carried input columns after the id, then each measure's in
// catalogue order. Every line ends with a line feed.
void Append_result_header(std::string& out, const std::vector<std::string>& carried = {});

// The long form's header (Long_column_names).
void Append_long_header(std::string& out, const std::vector<std::string>& carried = {});

// An accepted row without notes: status "ok", an empty message, and the numbers of each measure
// that is not missing. A missing measure echoes the score that was entered, if one was, and leaves
// its other cells empty.
void Append_result_row(std::string& out, std::string_view id, const TScoreVector& scores,
                       const PerMeasure<TChangeResult>& results);

// The cells of one measure that is not missing, each after its comma: what
// Append_result_row writes for it. The batch scorer formats them once per distinct triple.
void Append_result_cells(std::string& out, double test, double retest, const TChangeResult& r);

// The cells of one measure from their source, each after its comma: the entered scores as
// Append_entered_cells writes them, then the statistics.
void Append_measure_cells(std::string& out, const MeasureCellSource& source);

// The entered scores' cells, each after its comma: the text read where there is one (with safe,
// defused as Append_csv_text does), else the number entered, else empty.
void Append_entered_cells(std::string& out, const MeasureCellSource& source, bool safe);

// The statistics' cells, each after its comma, empty for a missing measure.
void Append_statistic_cells(std::string& out, const MeasureCellSource& source);
void Append_empty_statistic_cells(std::string& out);

// The cells of a missing measure: the entered score, if any, then empty cells.
void Append_missing_measure_cells(std::string& out, const TScoreVector& scores, int k);

// What a missing measure's cells are taken from: the scores that were entered.
MeasureCellSource Missing_measure_source(const TScoreVector& scores, int k);

// An accepted row from the cells of each measure as Append_result_cells or
// Append_missing_measure_cells give them; an empty view stands for a measure of empty cells.
void Append_result_row_cells(std::string& out, std::string_view id,
                             const PerMeasure<std::string_view>& cells);

// A rejected row without notes: status "error", the message on one line, every number cell empty.
void Append_error_row(std::string& out, std::string_view id, std::string_view message);

// The row's columns from first up to last (RowColumns), each after its comma; the input's own
// text (the notes) as Append_csv_text writes it.
void Append_row_columns(std::string& out, const RowCellSource& row, std::size_t first,
                        std::size_t last, bool safe);

// The same two rows after an id and carried cells already written: from the comma before the
// row's next column to the line feed, the notes as Append_csv_text writes them.
void Append_ok_cells(std::string& out, const RowCellSource& row,
                     const PerMeasure<std::string_view>& cells, bool safe);
void Append_error_cells(std::string& out, const RowCellSource& row, bool safe);

// The cells of a measure that shows nothing, each after its comma.
void Append_empty_measure_cells(std::string& out);

}  // namespace norav
