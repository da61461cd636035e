#pragma once

#include <ostream>

#include "cli/row_sink.hpp"

namespace norav {

// The CSV format's long form (Long_column_names): a line per input row and measure, in catalogue
// order, for tools that want one observation a line. The measure's cells are the CSV sink's own
// text of them, so each number has the digits it has in the wide form; a rejected row gives a
// line per measure too, each with the row's status and message.
class LongCsvSink : public RowSink {
  public:
    // bom and safeCells as for CsvSink.
    LongCsvSink(std::ostream& out, bool bom, bool safeCells)
        : out_(out), bom_(bom), safeCells_(safeCells) {}

    SinkNeeds Needs() const override { return {false, true, true}; }
    void Begin(const std::vector<std::string>& carried) override;
    void Append_measure_text(std::string& out, const MeasureCellSource& source) const override;
    void Prepare(ScoredBatch& batch) const override;
    void Add(ScoredBatch& batch) override;

  private:
    std::ostream& out_;
    const bool bom_;
    const bool safeCells_;
};

}  // namespace norav
