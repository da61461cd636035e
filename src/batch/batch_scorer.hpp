#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.hpp"
#include "batch/input_columns.hpp"
#include "batch/progress.hpp"
#include "batch/row_sink.hpp"
#include "batch/score_cache.hpp"
#include "scoring/compute_command.hpp"
#include "tables/record_source.hpp"
#include "tables/text_decoder.hpp"

namespace norav {

// Seconds from some fixed start, for the progress values.
using SecondsClock = std::function<double()>;

// Whether this build reads and writes workbooks.
bool Workbooks_supported();

// Exit statuses of the batch scorer.
inline constexpr int ExitAllAccepted = 0;
inline constexpr int ExitSomeRejected = 1;
inline constexpr int ExitFailure = 2;         // usage, unreadable input, bad header
inline constexpr int ExitSelfTestFailed = 3;  // the published examples do not print as they must

// Scores every data row of a CSV input the way the worksheet's Compute scores its fields, and
// hands the rows to the sink of the output format (row_sink.hpp): one CSV row per input row, a
// workbook of them, or the text the results viewer would hold after computing the accepted rows
// one after another. Rows are read, scored and written concurrently, in bounded batches, and
// written in input order.
class BatchScorer {
  public:
    // The default computer lends each worker a scratch of its own for the limit searches; clock,
    // when given, stands for the steady clock in the progress values.
    explicit BatchScorer(BatchOptions options,
                         MeasureComputer compute = Measure_computer_with_scratch(),
                         SecondsClock clock = {});

    // Returns the exit status. Messages (a bad header, a read error), notes (the carried columns,
    // each rejected row, the summary that closes a run that scored its rows) and progress values
    // go to progress; on a bad header nothing is written to out.
    int Run(std::istream& in, std::ostream& out, Progress& progress);

    // The same from records already split into cells (a workbook's sheet).
    int Run(RecordSource& source, std::ostream& out, Progress& progress);

    // The same into a sink of the caller's (the format in the options is not used). Poll, when
    // given, is called on the calling thread at least every tenth of a second while the rows are
    // scored: an exception it throws stops the run, every thread joined, and comes out of Run as
    // it was thrown, the sink left as it is.
    int Run(RecordSource& source, RowSink& sink, Progress& progress,
            const std::function<void()>& poll = {});

    // The sink for the options: the run's own, or those of the input's shape (the long form
    // read back is written in the long form). Called once, after the header is read.
    using SinkMaker = std::function<RowSink*(const BatchOptions&)>;

    // The same into a sink of the caller's made for the input's shape, as the formats' own are.
    int Run(RecordSource& source, const SinkMaker& makeSink, Progress& progress,
            const std::function<void()>& poll = {});

  private:
    int Run_into(RecordSource& source, const SinkMaker& makeSink, Progress& progress,
                 const std::function<void()>& poll);

    BatchOptions options_;
    MeasureComputer compute_;
    SecondsClock clock_;
};

}  // namespace norav
