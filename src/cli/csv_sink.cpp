/*
 * Writes scored rows as CSV: Begin puts out the header, Prepare formats a batch into its own Text,
 * and Add writes that text. Only Begin and Add use the stream; Prepare is const and changes just
 * the batch it is given, so formatting stays apart from writing.
 */
#include "cli/csv_sink.hpp"

#include "cli/csv_writer.hpp"
#include "cli/result_rows.hpp"

namespace norav {

void CsvSink::Begin(const std::vector<std::string>& carried) {
    std::vector<std::string> names;
    for (const std::string& name : carried) {
        // Carried names come from the input, so they get the same guard as the cells below them.
        names.push_back(safeCells_ && Looks_like_formula(name) ? "'" + name : name);
    }
    std::string text = bom_ ? "\xEF\xBB\xBF" : "";
    Append_result_header(text, names);
    Write_whole(out_, text);
}

void CsvSink::Append_measure_text(std::string& out, const MeasureCellSource& source) const {
    Append_measure_cells(out, source);
}

void CsvSink::Prepare(ScoredBatch& batch) const {
    std::string& text = batch.Text;
    for (ScoredRow& row : batch.Rows) {
        Append_csv_text(text, row.Id, safeCells_);
        for (const std::string& cell : row.Carried) {
            text.push_back(',');
            Append_csv_text(text, cell, safeCells_);
        }
        // Only after the loop above, which still reads the carried cells.
        Release_carried(row);
        if (!row.Accepted) {
            Append_error_cells(text, row.Message);
            continue;
        }
        // These views point into the Computed texts or into entered, so both must last until
        // Append_ok_cells returns. A measure without scores keeps an empty view.
        PerMeasure<std::string_view> cells{};
        // A measure with one score entered echoes it; rare, so formatted here.
        PerMeasure<std::string> entered{};
        for (int k = 1; k <= MeasureCount; ++k) {
            if (row.Computed[k] != nullptr) {
                cells[k] = row.Computed[k]->Text;
            } else if (const MeasureCellSource source = row.Measure(k);
                       source.Test || source.Retest) {
                Append_measure_cells(entered[k], source);
                cells[k] = entered[k];
            }
        }
        Append_ok_cells(text, cells);
    }
}

void CsvSink::Add(ScoredBatch& batch) { Write_whole(out_, batch.Text); }

}  // namespace norav
