#pragma once

#include <ostream>

#include "cli/row_sink.hpp"

namespace norav {

// The CSV format: one line of the output column table (result_rows.hpp) per input row. Each
// distinct triple's cells are formatted once, and each batch's rows are made into one text on
// the scoring threads, so that writing is a single call.
class CsvSink : public RowSink {
  public:
    // bom puts a byte-order mark first; safeCells prefixes the text cells that look like formulas
    // (Append_csv_text).
    CsvSink(std::ostream& out, bool bom, bool safeCells)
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
