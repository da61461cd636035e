#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/entered_scores.hpp"
#include "batch/input_columns.hpp"
#include "outcome/output_columns.hpp"
#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/per_measure.hpp"
#include "tables/record_source.hpp"

namespace norav {

// What the rows need of one measure for one pair of scores, worked out once per distinct triple
// when the cache is on.
struct MeasureOutcome {
    TChangeResult Result;
    std::string ReportLine;  // when the sink shows the report
    std::string Text;        // the sink's own text of the measure's cells (Append_measure_text)
};

// One input row after its checks and computations, as the sinks take it: typed values, never text
// to be parsed again.
struct ScoredRow {
    std::uint64_t Line = 0;  // where the record starts, the header being line 1
    bool Accepted = false;
    std::string Id;
    std::vector<std::string> Carried;  // the carried input cells, in input order
    std::string Notes;                 // the notes cell as read, whole
    std::string Message;               // why the row was rejected, on one line
    std::string Column;     // the score column at fault, when one is (Message then begins with it)
    Remedy Suggested;       // what would have a rejected row's refused cell read, when anything
    bool NotesCut = false;  // the notes passed the worksheet's limit and were cut
    // Each measure's scores as entered (bit k - 1 of TestEntered, RetestEntered tells whether
    // measure k's was) and Computed[k], the outcome of a computed measure (null for a missing
    // one): held this tightly because rows wait in flight until written.
    PerMeasure<double> Test{};
    PerMeasure<double> Retest{};
    std::uint8_t TestEntered = 0;
    std::uint8_t RetestEntered = 0;
    PerMeasure<const MeasureOutcome*> Computed{};
    EnteredScores Entered;  // the score cells as read, kept for a rejected row too
    std::string Report;     // an accepted row's report to an empty viewer, when the sink shows it

    // What measure k's cells are taken from (output_columns.hpp).
    MeasureCellSource Measure(int k) const {
        MeasureCellSource source;
        const auto bit = static_cast<std::uint8_t>(1u << (k - 1));
        if ((TestEntered & bit) != 0) source.Test = Test[k];
        if ((RetestEntered & bit) != 0) source.Retest = Retest[k];
        if (Computed[k] != nullptr) source.Result = &Computed[k]->Result;
        source.TestText = Entered.Cell(k, false);
        source.RetestText = Entered.Cell(k, true);
        return source;
    }
    void Set_measure(int k, std::optional<double> test, std::optional<double> retest,
                     const MeasureOutcome* computed) {
        const auto bit = static_cast<std::uint8_t>(1u << (k - 1));
        TestEntered = static_cast<std::uint8_t>(test ? TestEntered | bit : TestEntered & ~bit);
        RetestEntered =
            static_cast<std::uint8_t>(retest ? RetestEntered | bit : RetestEntered & ~bit);
        Test[k] = test.value_or(0);
        Retest[k] = retest.value_or(0);
        Computed[k] = computed;
    }
    PerMeasure<MeasureCellSource> Measures() const {
        PerMeasure<MeasureCellSource> sources{};
        for (int k = 1; k <= MeasureCount; ++k) sources[k] = Measure(k);
        return sources;
    }
};

// A batch of rows in input order, with what the sink prepared of them.
struct ScoredBatch {
    std::vector<ScoredRow> Rows;
    std::deque<MeasureOutcome> Owned;  // the outcomes that no cache holds; a deque keeps them put
    std::uint64_t BytesRead = 0;       // input consumed when the batch was complete
    std::string Text;                  // the sink's prepared text
    std::vector<std::vector<OutputCell>> Cells;  // the sink's prepared rows of typed cells
    // The column sink's prepared cells, row after row: of its number columns, of its text ones.
    std::vector<double> Numbers;
    std::vector<std::string> Texts;

    // What the batch holds in memory, for the pipeline's budget.
    std::size_t Bytes() const;
};

// What the scorer works out for a sink.
struct SinkNeeds {
    bool Report = false;          // each accepted row's report text, with its notes
    bool MeasureText = false;     // Append_measure_text of each distinct triple, kept with it
    bool ShowsRejections = true;  // the output itself says why a row was rejected
};

// Where scored rows go, one sink per output format. The scorer calls Begin once, then Prepare for
// each batch on a scoring thread (batches may be prepared side by side), then Add for each batch
// in input order on the writing thread, then Finish; any of them may throw std::runtime_error,
// which ends the run.
class RowSink {
  public:
    virtual ~RowSink() = default;

    virtual SinkNeeds Needs() const = 0;

    // carried holds the names of the carried input columns.
    virtual void Begin(const std::vector<std::string>& carried) = 0;

    // What the scorer calls instead of Begin, for a sink that needs to know where the input's
    // columns stand.
    virtual void Begin_input(const InputColumns& columns) {
        std::vector<std::string> carried;
        for (const int column : columns.Carried()) carried.push_back(columns.Header_text(column));
        Begin(carried);
    }

    // The text of a computed measure's cells, made once per distinct (measure, test, retest).
    virtual void Append_measure_text(std::string& /*out*/,
                                     const MeasureCellSource& /*source*/) const {}

    virtual void Prepare(ScoredBatch& /*batch*/) const {}
    virtual void Add(ScoredBatch& batch) = 0;
    virtual void Finish() {}
};

// Frees the row's carried cells and notes once a sink's Prepare has what it writes of them, so
// that a batch in flight does not hold them twice.
inline void Release_carried(ScoredRow& row) {
    std::vector<std::string>().swap(row.Carried);
    std::string().swap(row.Notes);
}

// Writes text and flushes it at once: each write is whole rows, so a stream over a file can undo
// a write that fails part of the way and what was written before is complete. Throws
// std::runtime_error with the system's reason when the write fails.
void Write_whole(std::ostream& out, std::string_view text);

}  // namespace norav
