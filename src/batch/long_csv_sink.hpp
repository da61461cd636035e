#pragma once

#include <string>
#include <vector>

#include "batch/csv_sink.hpp"

namespace norav {

// The CSV format's long form (Long_column_names): a line per input row and measure, in catalogue
// order, for tools that want one observation a line. The measure's cells are the CSV sink's own
// text of them, so each number has the digits it has in the wide form; a rejected row gives a
// line per measure too, each with the row's status and message.
class LongCsvSink : public CsvSink {
  public:
    using CsvSink::CsvSink;  // bom and safeCells as for CsvSink

    void Begin(const std::vector<std::string>& carried) override;
    void Prepare(ScoredBatch& batch) const override;
};

}  // namespace norav
