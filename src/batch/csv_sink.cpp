/*
 * Turns batches of scored rows into CSV text in two stages: Prepare builds a batch's whole text
 * inside the batch, and Add writes that text to the stream. Begin has to run before the first Add,
 * since it writes the header. Prepare changes only the batch it is given, and each row becomes one
 * line.
 */
#include "batch/csv_sink.hpp"

#include "batch/csv_writer.hpp"
#include "batch/result_rows.hpp"

namespace norav {

std::vector<std::string> Csv_carried_names(const std::vector<std::string>& carried,
                                           bool safeCells) {
    std::vector<std::string> names;
    names.reserve(carried.size());
    for (const std::string& name : carried) {
        // With safeCells "=a" becomes "'=a", while "-3" stays as it is because it reads as a plain
        // number.
        names.push_back(safeCells && Looks_like_formula(name) ? "'" + name : name);
    }
    return names;
}

std::string Csv_start(bool bom, const std::string& header) {
    return (bom ? "\xEF\xBB\xBF" : "") + header;
}

void Append_measure_row_cells(std::string& out, const ScoredRow& row, int k, bool safeCells) {
    Append_entered_cells(out, row.Measure(k), safeCells);
    // A null pointer still has to give empty cells, or the cells of later measures would move into
    // the wrong columns.
    if (row.Computed[k] != nullptr) {
        out.append(row.Computed[k]->Text);
    } else {
        Append_empty_statistic_cells(out);
    }
}

void Append_id_and_carried(std::string& out, const ScoredRow& row, bool safeCells) {
    Append_csv_text(out, row.Id, safeCells);
    for (const std::string& cell : row.Carried) {
        out.push_back(',');
        Append_csv_text(out, cell, safeCells);
    }
}

void CsvSink::Begin(const std::vector<std::string>& carried) {
    std::string header;
    Append_result_header(header, Csv_carried_names(carried, safeCells_));
    Write_whole(out_, Csv_start(bom_, header));
}

void CsvSink::Append_measure_text(std::string& out, const MeasureCellSource& source) const {
    Append_statistic_cells(out, source);
}

void CsvSink::Prepare(ScoredBatch& batch) const {
    std::string& text = batch.Text;
    for (ScoredRow& row : batch.Rows) {
        Append_id_and_carried(text, row, safeCells_);
        const RowCellSource source{row.Id, row.Accepted, row.Message, row.Notes};
        Append_row_columns(text, source, CarriedAfter, RowColumns.size(), safeCells_);
        for (int k = 1; k <= MeasureCount; ++k) Append_measure_row_cells(text, row, k, safeCells_);
        text.push_back('\n');
        // Comes after the carried cells have been copied into text, which is all that Add needs.
        Release_carried(row);
    }
}

void CsvSink::Add(ScoredBatch& batch) { Write_whole(out_, batch.Text); }

}  // namespace norav
