/*
 * Writes CSV rows by appending to a string the caller owns, with column order and values taken
 * from the RowColumns and MeasureColumns tables. A row starts with its id; each later cell brings
 * its own comma in front, so pieces can be written apart, kept and joined later. Accepted and
 * rejected rows both end in Append_ok_cells or follow its layout, which keeps their column counts
 * equal.
 */
#include "batch/result_rows.hpp"

#include "batch/csv_writer.hpp"
#include "outcome/output_columns.hpp"

namespace norav {

void Append_row_columns(std::string& out, const RowCellSource& row, std::size_t first,
                        std::size_t last, bool safe) {
    for (std::size_t i = first; i < last; ++i) {
        out.push_back(',');
        // Defusing needs both the caller's safe and a column marked Input, so text the program
        // made itself is written as it is.
        Append_csv_text(out, RowColumns[i].Value(row), safe && RowColumns[i].Input);
    }
}

// One comma per column, and nothing between them, is one empty cell per column.
void Append_empty_measure_cells(std::string& out) { out.append(MeasureColumns.size(), ','); }

void Append_empty_statistic_cells(std::string& out) {
    out.append(MeasureColumns.size() - EnteredColumnCount, ',');
}

void Append_entered_cells(std::string& out, const MeasureCellSource& source, bool safe) {
    for (std::size_t i = 0; i < EnteredColumnCount; ++i) {
        const MeasureColumn& column = MeasureColumns[i];
        out.push_back(',');
        // The text read wins over the number, so a score is echoed as it was typed and not
        // reformatted.
        if (const std::string_view text = column.Entered(source); !text.empty()) {
            Append_csv_text(out, text, safe);
        } else if (const auto value = column.Value(source)) {
            // Presence is tested, not the value, so an entered score of 0 is still written.
            Append_csv_number(out, *value, column.SignificantDigits);
        }
    }
}

void Append_statistic_cells(std::string& out, const MeasureCellSource& source) {
    // Starts where Append_entered_cells stops; together the two cover each measure column once, in
    // table order.
    for (std::size_t i = EnteredColumnCount; i < MeasureColumns.size(); ++i) {
        const MeasureColumn& column = MeasureColumns[i];
        out.push_back(',');
        if (const auto value = column.Value(source)) {
            Append_csv_number(out, *value, column.SignificantDigits);
        }
    }
}

void Append_measure_cells(std::string& out, const MeasureCellSource& source) {
    Append_entered_cells(out, source, false);
    Append_statistic_cells(out, source);
}

namespace {
void Append_header(std::string& out, const std::vector<std::string>& names) {
    bool first = true;
    for (const std::string& name : names) {
        if (!first) out.push_back(',');
        first = false;
        Append_csv_field(out, name);
    }
    out.push_back('\n');
}
}  // namespace

void Append_result_header(std::string& out, const std::vector<std::string>& carried) {
    Append_header(out, Output_column_names(carried));
}

void Append_long_header(std::string& out, const std::vector<std::string>& carried) {
    Append_header(out, Long_column_names(carried));
}

void Append_result_row(std::string& out, std::string_view id, const TScoreVector& scores,
                       const PerMeasure<TChangeResult>& results) {
    Append_csv_field(out, id);
    Append_row_columns(out, RowCellSource{.Id = id, .Accepted = true}, CarriedAfter,
                       RowColumns.size(), false);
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
    // The source only borrows r for this call and holds no entered text, so both scores are
    // written as numbers.
    Append_measure_cells(out, MeasureCellSource{test, retest, &r});
}

void Append_missing_measure_cells(std::string& out, const TScoreVector& scores, int k) {
    Append_measure_cells(out, Missing_measure_source(scores, k));
}

// A measure may be missing with one score entered: with a test of 12 and no retest, only Test is
// set. The result stays unset, which leaves the statistics' cells empty.
MeasureCellSource Missing_measure_source(const TScoreVector& scores, int k) {
    MeasureCellSource source;
    if (!scores.TestMissing[k]) source.Test = scores.Test[k];
    if (!scores.RetestMissing[k]) source.Retest = scores.Retest[k];
    return source;
}

void Append_result_row_cells(std::string& out, std::string_view id,
                             const PerMeasure<std::string_view>& cells) {
    Append_csv_field(out, id);
    Append_ok_cells(out, RowCellSource{.Id = id, .Accepted = true}, cells, false);
}

void Append_ok_cells(std::string& out, const RowCellSource& row,
                     const PerMeasure<std::string_view>& cells, bool safe) {
    Append_row_columns(out, row, CarriedAfter, RowColumns.size(), safe);
    for (int k = 1; k <= MeasureCount; ++k) {
        // Prepared cells already begin with their comma and must fill all of the measure's
        // columns, or later measures would shift.
        if (cells[k].empty()) {
            Append_empty_measure_cells(out);
        } else {
            out.append(cells[k]);
        }
    }
    out.push_back('\n');
}

void Append_error_row(std::string& out, std::string_view id, std::string_view message) {
    Append_csv_field(out, id);
    Append_error_cells(out, RowCellSource{.Id = id, .Accepted = false, .Message = message}, false);
}

void Append_error_cells(std::string& out, const RowCellSource& row, bool safe) {
    // The empty set of views sends each measure down the empty-cell branch; the status and message
    // come from row.
    Append_ok_cells(out, row, {}, safe);
}

}  // namespace norav
