#pragma once

#include <istream>
#include <ostream>

#include "cli/progress.hpp"
#include "cli/score_cache.hpp"
#include "scoring/compute_command.hpp"

namespace norav {

enum class OutputFormat { Csv, Report };

struct BatchOptions {
    OutputFormat Format = OutputFormat::Csv;
    int Threads = 1;       // threads computing rows; reading and writing have one each
    bool UseCache = true;  // compute each distinct (measure, test, retest) once
};

// Exit statuses of the batch scorer.
inline constexpr int ExitAllAccepted = 0;
inline constexpr int ExitSomeRejected = 1;
inline constexpr int ExitFailure = 2;         // usage, unreadable input, bad header
inline constexpr int ExitSelfTestFailed = 3;  // the published examples do not print as they must

// Scores every data row of a CSV input the way the worksheet's Compute command scores its
// fields, and writes either one CSV row per input row or the text the results viewer would hold
// after computing the accepted rows one after another. Rows are read, computed and written
// concurrently, in bounded batches, and written in input order.
class BatchScorer {
  public:
    explicit BatchScorer(BatchOptions options, MeasureComputer compute = Compute_measure);

    // Returns the exit status. Messages (a bad header, rejected rows in the report format, a read
    // error) go to progress; on a bad header nothing is written to out.
    int Run(std::istream& in, std::ostream& out, Progress& progress);

  private:
    BatchOptions options_;
    MeasureComputer compute_;
};

}  // namespace norav
