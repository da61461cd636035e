#include "batch/xlsx_sink.hpp"

#include <optional>
#include <string_view>

#include "batch/column_sink.hpp"
#include "batch/progress.hpp"

namespace norav {

namespace {

// An entered score's text as a workbook number, where it is a plain decimal number ("30.50",
// "000030", ".5"): the value its digits name, whatever the worksheet's parse of them gave, so
// that the workbook reads back as the text read. Anything else stays text, and so does a number
// too small for a double, which would read back as 0.
std::optional<double> Entered_number(std::string_view text) {
    const std::optional<double> value = Entered_score_value(text);
    if (!value || *value != 0) return value;
    if (text.find_first_of("123456789") != std::string_view::npos) return std::nullopt;
    return 0.0;
}

}  // namespace

void XlsxSink::Begin(const std::vector<std::string>& carried) {
    book_ = std::make_unique<XlsxBook>(path_, Output_column_names(carried), shownName_, threads_);
    Tell_replacement();
}

void XlsxSink::Prepare(ScoredBatch& batch) const {
    batch.Cells.reserve(batch.Rows.size());
    std::vector<std::string_view> carried;
    for (ScoredRow& row : batch.Rows) {
        carried.assign(row.Carried.begin(), row.Carried.end());
        batch.Cells.push_back(Output_row(
            RowCellSource{row.Id, row.Accepted, row.Message, row.Notes}, carried, row.Measures()));
        // A carried cell that is a plain number is one in the workbook, as the sheet it came
        // from held it; the id stays text, so that ids such as 007 keep their form.
        for (std::size_t i = 0; i < carried.size(); ++i) {
            OutputCell& cell = batch.Cells.back()[CarriedAfter + i];
            if (const std::optional<double> number = XlsxBook::Plain_number(cell.Text)) {
                cell.Number = number;
                cell.Text.clear();
            }
        }
        // Entered scores as the text read, a number where it is one, a rejected row's too.
        const std::size_t measuresAt = RowColumns.size() + carried.size();
        for (int k = 1; k <= MeasureCount; ++k) {
            for (std::size_t j = 0; j < EnteredColumnCount; ++j) {
                const std::string_view text = row.Entered.Cell(k, j == 1);
                if (text.empty()) continue;
                OutputCell& cell =
                    batch.Cells
                        .back()[measuresAt +
                                static_cast<std::size_t>(k - 1) * Measure_column_count() + j];
                cell.Number = Entered_number(text);
                cell.Text = cell.Number ? std::string() : std::string(text);
            }
        }
        Release_carried(row);
    }
}

void XlsxSink::Add(ScoredBatch& batch) {
    for (const std::vector<OutputCell>& row : batch.Cells) book_->Add_row(row);
    // Report by report, so that none is split between two sheets.
    for (const ScoredRow& row : batch.Rows) {
        if (!row.Accepted) continue;
        text_.clear();
        viewer_.Append(text_, row);
        book_->Add_report(text_);
    }
    Tell_replacement();
}

void XlsxSink::Finish() { book_->Close(); }

void XlsxSink::Tell_replacement() {
    if (replacementTold_ || book_->First_replacement().empty()) return;
    replacementTold_ = true;
    progress_.Print_line(
        "the workbook shows U+FFFD for characters it cannot hold (bytes that are "
        "not UTF-8, control characters), first at " +
        book_->First_replacement());
}

}  // namespace norav
