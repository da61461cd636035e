/*
 * Writes scored rows as CSV with one line per measure. Prepare turns a batch into text held in the
 * batch itself and changes nothing in the sink, while Begin writes the header straight to the
 * stream.
 */
#include "batch/long_csv_sink.hpp"

#include <string>

#include "batch/csv_sink.hpp"
#include "batch/csv_writer.hpp"
#include "batch/result_rows.hpp"

namespace norav {

void LongCsvSink::Begin(const std::vector<std::string>& carried) {
    std::string header;
    Append_long_header(header, Csv_carried_names(carried, safeCells_));
    Write_whole(out_, Csv_start(bom_, header));
}

void LongCsvSink::Prepare(ScoredBatch& batch) const {
    std::string& text = batch.Text;
    std::string lead;  // what every line of the row starts with
    for (ScoredRow& row : batch.Rows) {
        lead.clear();
        Append_id_and_carried(lead, row, safeCells_);
        RowCellSource source{row.Id, row.Accepted, row.Message, row.Notes};
        // These are the columns before the measure; those from LongMeasureAt on follow the
        // measure's own cells, so lead can be built once per row and copied for each measure.
        Append_row_columns(lead, source, CarriedAfter, LongMeasureAt, safeCells_);
        for (int k = 1; k <= MeasureCount; ++k) {
            const MeasureCellSource measure = row.Measure(k);
            source.Measure = &measure;
            text.append(lead).push_back(',');
            Append_csv_field(text, Measure_key(k));
            Append_measure_row_cells(text, row, k, safeCells_);
            Append_row_columns(text, source, LongMeasureAt, RowColumns.size(), safeCells_);
            text.push_back('\n');
        }
        Release_carried(row);
    }
}

}  // namespace norav
