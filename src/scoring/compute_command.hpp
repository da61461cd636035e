#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/limit_scratch.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// Statistics and 95% limits of measure k (1-based) for the given scores. A pure function of its
// arguments, safe to call from several threads. Throws ArithmeticError or EArgumentError.
TChangeResult Compute_measure(int k, double test, double retest);
// The same with the caller's scratch for the limit searches (one per thread).
TChangeResult Compute_measure(int k, double test, double retest, LimitScratch& scratch);

// Compute_measure for callers on several threads at once (the batch scorer's workers): each call
// borrows the scratch of its searches from a pool that the function returned owns, so that every
// thread computing has one to itself and keeps it from one call to the next.
std::function<TChangeResult(int k, double test, double retest)> Measure_computer_with_scratch();

// The seven records for one Compute, missing measures included (computed at 50).
PerMeasure<TChangeResult> Compute_change_statistics(const TScoreVector& scores);

// What one Compute produces, before any window shows it: the scores as collected, the seven
// records, and the notes as the memo displayed them.
struct ComputedCase {
    TScoreVector Scores;
    PerMeasure<TChangeResult> Results;
    std::vector<std::string> NoteLines;
};

// The Compute command once its entries have passed their checks: the statistics and limits of
// every measure. noteLines are the notes as the memo displays them (see Report_lines). Throws
// ArithmeticError or EArgumentError, and nothing is produced then.
ComputedCase Compute_case(const TScoreVector& scores, std::vector<std::string> noteLines);

// The lines the case appends to a results viewer; viewerHasLines puts the hyphen rule first. A
// non-finite number among the printed ones raises std::invalid_argument.
std::vector<std::string> Report_lines(const ComputedCase& computed, bool viewerHasLines);

}  // namespace norav
