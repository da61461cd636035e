/*
 * Gathers what the output formats have in common: the size of a batch in memory, the choice of the
 * sink and the wording of write errors. Make_row_sink gives the report and CSV sinks the stream,
 * while the workbook sink gets a file and a name from the options. Write_whole sends text to a
 * stream and turns a failure into an exception worded by With_reason.
 */
#include "cli/row_sink.hpp"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "cli/batch_scorer.hpp"
#include "cli/csv_sink.hpp"
#include "cli/long_csv_sink.hpp"
#include "cli/report_sink.hpp"
#include "cli/xlsx_sink.hpp"

namespace norav {

// Adds up lengths in use, not reserved capacity, so the memory really taken can be larger.
std::size_t ScoredBatch::Bytes() const {
    std::size_t bytes =
        Text.size() + Rows.size() * sizeof(ScoredRow) + Owned.size() * sizeof(MeasureOutcome);
    for (const ScoredRow& row : Rows) {
        bytes += row.Report.size() + row.Message.size() + row.Id.size() + row.Notes.size() +
                 row.Entered.Bytes();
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
            // Long counts for CSV alone. Without it the break leads to the plain CSV sink below
            // the switch.
            if (options.Long)
                return std::make_unique<LongCsvSink>(out, options.Bom, options.SafeCells);
            break;
    }
    // A workbook holds text as text; only a CSV file's cells can be taken for formulas.
    return std::make_unique<CsvSink>(out, options.Bom, options.SafeCells);
}

std::string With_reason(std::string message, int error) {
    // An error of 0 means that no cause is known, and the message then stands alone.
    if (error != 0) message.append(": ").append(std::generic_category().message(error));
    return message;
}

void Write_whole(std::ostream& out, std::string_view text) {
    // A stream need not set errno when it fails, so an old value left here could be reported as
    // the cause.
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The flush pushes buffered text out before the test, so that a full disk shows up in this
    // call and not in a later one.
    out.flush();
    if (!out) throw std::runtime_error(With_reason("cannot write the output", errno));
}

}  // namespace norav
