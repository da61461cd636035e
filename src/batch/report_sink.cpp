#include "batch/report_sink.hpp"

#include "scoring/report.hpp"

namespace norav {

ViewerText::ViewerText() : separator_(Report_separator() + "\n") {}

void ViewerText::Append(std::string& out, const ScoredBatch& batch) {
    for (const ScoredRow& row : batch.Rows) Append(out, row);
}

void ViewerText::Append(std::string& out, const ScoredRow& row) {
    if (!row.Accepted) return;
    if (hasLines_) out += separator_;
    out += row.Report;
    hasLines_ = true;
}

// The report holds what it shows of the notes and carries no column.
void ReportSink::Prepare(ScoredBatch& batch) const {
    for (ScoredRow& row : batch.Rows) Release_carried(row);
}

void ReportSink::Add(ScoredBatch& batch) {
    text_.clear();
    viewer_.Append(text_, batch);
    Write_whole(out_, text_);
}

}  // namespace norav
