#include "batch/csv_sink.hpp"

#include "batch/csv_writer.hpp"
#include "batch/result_rows.hpp"

namespace norav {

std::vector<std::string> Csv_carried_names(const std::vector<std::string>& carried,
                                           bool safeCells) {
    std::vector<std::string> names;
    names.reserve(carried.size());
    for (const std::string& name : carried) {
        names.push_back(safeCells && Looks_like_formula(name) ? "'" + name : name);
    }
    return names;
}

std::string Csv_start(bool bom, const std::string& header) {
    return (bom ? "\xEF\xBB\xBF" : "") + header;
}

PerMeasure<std::string_view> Measure_cell_texts(const ScoredRow& row,
                                                PerMeasure<std::string>& entered) {
    PerMeasure<std::string_view> cells{};
    for (int k = 1; k <= MeasureCount; ++k) {
        if (row.Computed[k] != nullptr) {
            cells[k] = row.Computed[k]->Text;
        } else if (const MeasureCellSource source = row.Measure(k); source.Test || source.Retest) {
            // A measure with one score entered echoes it; rare, so formatted here.
            entered[k].clear();
            Append_measure_cells(entered[k], source);
            cells[k] = entered[k];
        }
    }
    return cells;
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
    Append_measure_cells(out, source);
}

void CsvSink::Prepare(ScoredBatch& batch) const {
    std::string& text = batch.Text;
    PerMeasure<std::string> entered{};
    for (ScoredRow& row : batch.Rows) {
        Append_id_and_carried(text, row, safeCells_);
        const RowCellSource source{row.Id, row.Accepted, row.Message, row.Notes};
        if (row.Accepted) {
            Append_ok_cells(text, source, Measure_cell_texts(row, entered), safeCells_);
        } else {
            Append_error_cells(text, source, safeCells_);
        }
        Release_carried(row);
    }
}

void CsvSink::Add(ScoredBatch& batch) { Write_whole(out_, batch.Text); }

}  // namespace norav
