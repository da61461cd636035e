#pragma once

#include <ostream>
#include <string>

#include "batch/row_sink.hpp"

namespace norav {

// The accepted rows' reports as a results viewer holds them after computing one after another:
// a rule line before each report but the first.
class ViewerText {
  public:
    ViewerText();
    // Appends the batch's accepted reports to out.
    void Append(std::string& out, const ScoredBatch& batch);
    // Appends the row's report, when it was accepted.
    void Append(std::string& out, const ScoredRow& row);

  private:
    std::string separator_;
    bool hasLines_ = false;
};

// The report format: the viewer's text of the accepted rows; rejected rows are told as messages.
class ReportSink : public RowSink {
  public:
    explicit ReportSink(std::ostream& out) : out_(out) {}

    SinkNeeds Needs() const override { return {true, false, false}; }
    void Begin(const std::vector<std::string>& /*carried*/) override {}
    void Prepare(ScoredBatch& batch) const override;
    void Add(ScoredBatch& batch) override;

  private:
    std::ostream& out_;
    ViewerText viewer_;
    std::string text_;
};

}  // namespace norav
