/*
 * Writes the CSV header and rows from the column tables, so that both follow one column order. A
 * row is its id, any carried cells, the remaining row columns, then a group of cells for each
 * measure. Cells after the id bring their own leading comma, which lets separately formatted
 * pieces be appended without knowing what follows.
 */
#include "cli/result_rows.hpp"

#include "cli/csv_writer.hpp"
#include "outcome/output_columns.hpp"

namespace norav {

namespace {

// A comma with nothing after it is one empty cell, so count commas make count cells.
void Append_empty_cells(std::string& out, std::size_t count) { out.append(count, ','); }

// The row's own columns after the id and the carried cells, each after its comma.
void Append_row_tail(std::string& out, const RowCellSource& source) {
    // Starts past the columns that precede the carried cells; the caller must have written those
    // already.
    for (std::size_t i = CarriedAfter; i < RowColumns.size(); ++i) {
        out.push_back(',');
        Append_csv_field(out, RowColumns[i].Value(source));
    }
}

}  // namespace

void Append_measure_cells(std::string& out, const MeasureCellSource& source) {
    for (const MeasureColumn& column : MeasureColumns) {
        // Written even when there is no value, so the later cells stay under their headings.
        out.push_back(',');
        if (const auto value = column.Value(source)) {
            Append_csv_number(out, *value, column.SignificantDigits);
        }
    }
}

void Append_result_header(std::string& out, const std::vector<std::string>& carried) {
    bool first = true;
    for (const std::string& name : Output_column_names(carried)) {
        if (!first) out.push_back(',');
        first = false;
        Append_csv_field(out, name);
    }
    out.push_back('\n');
}

void Append_result_row(std::string& out, std::string_view id, const TScoreVector& scores,
                       const PerMeasure<TChangeResult>& results) {
    Append_csv_field(out, id);
    // No carried cells are written here, so these rows match a header made with an empty carried
    // list.
    Append_row_tail(out, RowCellSource{id, true, {}});
    for (int k = 1; k <= MeasureCount; ++k) {
        if (scores.Missing(k)) {
            Append_missing_measure_cells(out, scores, k);
            continue;
        }
        Append_result_cells(out, scores.Test[k], scores.Retest[k], results[k]);
    }
    out.push_back('\n');
}

void Append_result_cells(std::string& out, double test, double retest, const TChangeResult& r) {
    Append_measure_cells(out, MeasureCellSource{test, retest, &r});
}

void Append_missing_measure_cells(std::string& out, const TScoreVector& scores, int k) {
    Append_measure_cells(out, Missing_measure_source(scores, k));
}

MeasureCellSource Missing_measure_source(const TScoreVector& scores, int k) {
    MeasureCellSource source;
    // The two scores are tested separately: a measure with a test score but no retest score still
    // shows the test score.
    if (!scores.TestMissing[k]) source.Test = scores.Test[k];
    if (!scores.RetestMissing[k]) source.Retest = scores.Retest[k];
    return source;
}

void Append_result_row_cells(std::string& out, std::string_view id,
                             const PerMeasure<std::string_view>& cells) {
    Append_csv_field(out, id);
    Append_ok_cells(out, cells);
}

void Append_ok_cells(std::string& out, const PerMeasure<std::string_view>& cells) {
    Append_row_tail(out, RowCellSource{{}, true, {}});
    for (int k = 1; k <= MeasureCount; ++k) {
        if (cells[k].empty()) {
            // The empty view stands for a full group of cells, so its commas must still be
            // written. A view with text already starts with its comma.
            Append_empty_cells(out, MeasureColumns.size());
        } else {
            out.append(cells[k]);
        }
    }
    out.push_back('\n');
}

void Append_error_row(std::string& out, std::string_view id, std::string_view message) {
    Append_csv_field(out, id);
    Append_error_cells(out, message);
}

void Append_error_cells(std::string& out, std::string_view message) {
    Append_row_tail(out, RowCellSource{{}, false, message});
    // Keeps a rejected row as wide as an accepted one: one comma for each column of each measure.
    Append_empty_cells(out, MeasureColumns.size() * MeasureCount);
    out.push_back('\n');
}

}  // namespace norav
