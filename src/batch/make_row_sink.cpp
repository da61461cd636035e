#include "batch/make_row_sink.hpp"

#include "batch/csv_sink.hpp"
#include "batch/long_csv_sink.hpp"
#include "batch/report_sink.hpp"
#include "batch/xlsx_sink.hpp"

namespace norav {

std::unique_ptr<RowSink> Make_row_sink(const BatchOptions& options, std::ostream& out,
                                       Progress& progress) {
    switch (options.Format) {
        case OutputFormat::Report:
            return std::make_unique<ReportSink>(out);
        case OutputFormat::Xlsx:
            return std::make_unique<XlsxSink>(options.OutputFile, options.OutputName, progress,
                                              options.Threads);
        case OutputFormat::Csv:
            if (options.Long)
                return std::make_unique<LongCsvSink>(out, options.Bom, options.SafeCells);
            break;
    }
    // A workbook holds text as text; only a CSV file's cells can be taken for formulas.
    return std::make_unique<CsvSink>(out, options.Bom, options.SafeCells);
}

}  // namespace norav
