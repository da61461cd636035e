#include "cli/xlsx_sink.hpp"

#include <optional>
#include <string_view>

#include "cli/progress.hpp"

namespace norav {

void XlsxSink::Begin(const std::vector<std::string>& carried) {
    book_ = std::make_unique<XlsxBook>(path_, Output_column_names(carried), shownName_);
    // Asked here too, so a replacement in the column names is told before any row arrives.
    Tell_replacement();
}

void XlsxSink::Prepare(ScoredBatch& batch) const {
    batch.Cells.reserve(batch.Rows.size());
    std::vector<std::string_view> carried;
    for (ScoredRow& row : batch.Rows) {
        carried.assign(row.Carried.begin(), row.Carried.end());
        const PerMeasure<MeasureCellSource> sources = row.Measures();
        batch.Cells.push_back(Output_row(
            RowCellSource{row.Id, row.Accepted, row.Message, row.Notes}, carried, sources));
        // An entered score is the number its text denotes, as the CSV echoes that text: the
        // score check's own value of "1.4125" is the double below it, which a workbook would
        // give back as 1.4124999999999999.
        std::size_t at = RowColumns.size() + carried.size();
        for (int k = 1; k <= MeasureCount; ++k, at += MeasureColumns.size()) {
            for (std::size_t i = 0; i < EnteredColumnCount; ++i) {
                OutputCell& cell = batch.Cells.back()[at + i];
                if (!cell.Number) continue;
                if (const auto typed =
                        XlsxBook::Typed_number(MeasureColumns[i].Entered(sources[k]))) {
                    cell.Number = typed;
                }
            }
        }
        // A carried cell that is a plain number is one in the workbook, as the sheet it came
        // from held it; the id stays text, so that ids such as 007 keep their form.
        for (std::size_t i = 0; i < carried.size(); ++i) {
            OutputCell& cell = batch.Cells.back()[CarriedAfter + i];
            if (const std::optional<double> number = XlsxBook::Plain_number(cell.Text)) {
                cell.Number = number;
                cell.Text.clear();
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
        "norav-score: the workbook shows U+FFFD for characters it cannot hold (bytes that are "
        "not UTF-8, control characters), first at " +
        book_->First_replacement());
}

}  // namespace norav
