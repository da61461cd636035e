#pragma once

#include <string>
#include <string_view>

#include "batch/batch_reader.hpp"
#include "batch/input_columns.hpp"
#include "batch/report_assembly.hpp"
#include "batch/row_sink.hpp"
#include "batch/score_cache.hpp"

namespace norav {

// The statistics of one measure and what the sink keeps of them: the report line (assembler not
// null) and the sink's own text of the cells (sink not null).
class MeasureScorer {
  public:
    MeasureScorer(const ReportAssembler* assembler, const RowSink* sink, MeasureComputer compute)
        : assembler_(assembler), sink_(sink), compute_(std::move(compute)) {}

    MeasureOutcome operator()(int k, double test, double retest) const;

  private:
    const ReportAssembler* const assembler_;
    const RowSink* const sink_;
    const MeasureComputer compute_;
};

// The first line of a report block's notes that names its row's id.
std::string Id_note(std::string_view id);

// Scores rows the way the worksheet's Compute scores its fields; everything a row can get wrong
// ends up as its rejection message.
class RowScorer {
  public:
    // assembler is null unless the sink shows the report (and the notes in it); cache is null
    // when every row is computed afresh. errorPrefix goes before a malformed record's error;
    // sheet is the workbook's sheet the rows come from, naming their cells. reportId: the
    // report's notes start with the row's id.
    RowScorer(const InputColumns& columns, const ReportAssembler* assembler,
              const MeasureScorer& measure, ScoreCache<MeasureOutcome>* cache,
              std::string errorPrefix, std::string sheet = {}, bool reportId = false)
        : columns_(columns),
          assembler_(assembler),
          measure_(measure),
          cache_(cache),
          errorPrefix_(std::move(errorPrefix)),
          sheet_(std::move(sheet)),
          reportId_(reportId) {}

    // Appends the scored row to batch.Rows. The row's carried cells are moved there, not copied.
    void Score(InputRow& row, ScoredBatch& batch) const;

  private:
    void Score_into(const InputRow& row, ScoredRow& scored, ScoredBatch& batch) const;
    const MeasureOutcome& Measure(int k, double test, double retest, ScoredBatch& batch) const;

    const InputColumns& columns_;
    const ReportAssembler* const assembler_;
    const MeasureScorer& measure_;
    ScoreCache<MeasureOutcome>* const cache_;
    const std::string errorPrefix_;
    const std::string sheet_;
    const bool reportId_;
};

}  // namespace norav
