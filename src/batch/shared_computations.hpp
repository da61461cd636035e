#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch/range_progress.hpp"
#include "batch/range_scoring.hpp"
#include "batch/score_cache.hpp"
#include "scoring/change_result.hpp"
#include "scoring/compute_command.hpp"

namespace norav {

// The statistics of the (measure, test, retest) triples a worker knows, kept from one run to the
// next: computed by it, or by another worker and handed over as bytes. They are the costly part
// of a run where the extended type is computed in software (the browser), and every range of a
// file needs nearly all of a file's triples: each worker computes a share of them once
// (Computed_bytes) and learns the others' (Learn) before the ranges are scored (Computer). A
// triple whose computation failed is kept with its message, so that a row that needs it is
// rejected as a run computing alone rejects it.
class SharedComputations {
  public:
    struct Known {
        TChangeResult Result;
        std::string Failure;  // the exception's message, when the computation failed
    };

    explicit SharedComputations(MeasureComputer compute = Measure_computer_with_scratch())
        : compute_(std::move(compute)) {}

    // The triple's statistics, computed here when not yet known.
    const Known& Get(int k, double test, double retest);
    // The same, a failure thrown again as the computation threw it.
    TChangeResult Result(int k, double test, double retest);
    // A computer for the batch scorer that takes what is known, computing the rest.
    MeasureComputer Computer();

    // The triples (measure, test and retest in turn, as Survey_computations lists them), each
    // computed unless known, and what they gave as bytes for the other workers. The bytes hold
    // the types' own representation: the same build reads them back exactly.
    // onComputed, when given, is told how many triples are done after each.
    std::string Computed_bytes(std::span<const double> triples,
                               const std::function<void(std::size_t)>& onComputed = {});
    // Takes another worker's Computed_bytes; throws std::runtime_error on bytes cut short.
    void Learn(std::string_view bytes);

  private:
    struct Key {
        int K;
        std::uint64_t Test;
        std::uint64_t Retest;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return Score_triple_hash(key.K, key.Test, key.Retest);
        }
    };
    static Key Key_of(int k, double test, double retest);

    MeasureComputer compute_;
    std::unordered_map<Key, Known, KeyHash> known_;
};

// The triples that a run of the batch scorer on UTF-8 CSV text (a header and a range of records
// beginning on firstLine, or 0 for a whole file) would compute, computing none: the scorer run
// with a computer that only notes what it is asked, its output dropped, the file read as reading
// says. Measure, test and retest in turn.
// onProgress, when given, gets the run's progress as Score_range gives it.
std::vector<double> Survey_computations(std::string_view text, std::uint64_t firstLine,
                                        const RangeReading& reading = {},
                                        const RangeProgress::ProgressSink& onProgress = {});
// The same on text read from in as the survey goes.
std::vector<double> Survey_computations(std::istream& in, std::uint64_t firstLine,
                                        const RangeReading& reading = {},
                                        const RangeProgress::ProgressSink& onProgress = {});

}  // namespace norav
