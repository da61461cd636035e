#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/row_sink.hpp"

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

  protected:
    std::ostream& out_;
    const bool bom_;
    const bool safeCells_;
};

// What the CSV sinks share.

// The carried column names as a CSV header shows them: with safeCells, those that look like
// formulas after a '.
std::vector<std::string> Csv_carried_names(const std::vector<std::string>& carried, bool safeCells);

// The byte-order mark when bom, then header: the text of a CSV sink's Begin.
std::string Csv_start(bool bom, const std::string& header);

// Measure k's cells of a row, each after its comma: the entered scores as read (a rejected row's
// too), then a computed measure's statistics as Append_measure_text made them once for its
// scores, or empty cells.
void Append_measure_row_cells(std::string& out, const ScoredRow& row, int k, bool safeCells);

// The id and the carried cells, as Append_csv_text writes them.
void Append_id_and_carried(std::string& out, const ScoredRow& row, bool safeCells);

}  // namespace norav
