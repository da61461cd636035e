#include "batch/row_sink.hpp"

#include <cerrno>
#include <stdexcept>

#include "batch/batch_scorer.hpp"
#include "batch/csv_sink.hpp"
#include "batch/long_csv_sink.hpp"
#include "batch/report_sink.hpp"
#include "batch/xlsx_sink.hpp"
#include "tables/with_reason.hpp"

namespace norav {

std::size_t ScoredBatch::Bytes() const {
    std::size_t bytes =
        Text.size() + Rows.size() * sizeof(ScoredRow) + Owned.size() * sizeof(MeasureOutcome);
    for (const ScoredRow& row : Rows) {
        bytes += row.Report.size() + row.Message.size() + row.Id.size() + row.Notes.size();
        for (const std::string& cell : row.Carried) bytes += sizeof(std::string) + cell.size();
    }
    for (const std::vector<OutputCell>& row : Cells) {
        bytes += sizeof(row) + row.size() * sizeof(OutputCell);
        for (const OutputCell& cell : row) bytes += cell.Text.size();
    }
    return bytes;
}

std::unique_ptr<RowSink> Make_row_sink(const BatchOptions& options, std::ostream& out,
                                       Progress& progress) {
    switch (options.Format) {
        case OutputFormat::Report:
            return std::make_unique<ReportSink>(out);
        case OutputFormat::Xlsx:
            return std::make_unique<XlsxSink>(options.OutputFile, options.OutputName, progress);
        case OutputFormat::Csv:
            if (options.Long)
                return std::make_unique<LongCsvSink>(out, options.Bom, options.SafeCells);
            break;
    }
    // A workbook holds text as text; only a CSV file's cells can be taken for formulas.
    return std::make_unique<CsvSink>(out, options.Bom, options.SafeCells);
}

void Write_whole(std::ostream& out, std::string_view text) {
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) throw std::runtime_error(With_reason("cannot write the output", errno));
}

}  // namespace norav
