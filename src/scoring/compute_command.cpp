/*
 * Turns pairs of test and retest scores into change statistics with confidence limits, for one
 * measure or for a whole case. Both scores are first transformed, point estimates are made from
 * them, and the limits are then filled into the same record. A whole case keeps its scores and
 * notes beside the results, so the report lines can be built later without computing again.
 */
#include "scoring/compute_command.hpp"

#include <memory>
#include <utility>

#include "scoring/change_statistics.hpp"
#include "scoring/confidence_limits.hpp"
#include "scoring/report.hpp"

namespace norav {

TChangeResult Compute_measure(int k, double test, double retest) {
    LimitScratch scratch;
    return Compute_measure(k, test, retest, scratch);
}

TChangeResult Compute_measure(int k, double test, double retest, LimitScratch& scratch) {
    TChangeResult r =
        Change_point_estimates(k, Transformed_test(k, test), Transformed_retest(k, retest));
    // Must follow the point estimates: the limit searches read NoncentralStat and LeverageTerm
    // from r.
    Fill_confidence_limits(r, scratch);
    return r;
}

std::function<TChangeResult(int k, double test, double retest)> Measure_computer_with_scratch() {
    // Shared by the copies that std::function and its users make.
    auto pool = std::make_shared<LimitScratchPool>();
    return [pool](int k, double test, double retest) {
        // Held by name until the result is built, so no other call gets this scratch during the
        // searches.
        const LimitScratchPool::Loan loan = pool->Lend();
        return Compute_measure(k, test, retest, loan.Get());
    };
}

PerMeasure<TChangeResult> Compute_change_statistics(const TScoreVector& scores) {
    // All test scores are transformed before the retest scores, then the measures in order.
    PerMeasure<double> x{};
    PerMeasure<double> y{};
    // Should several transforms throw, the test score of measure 7 raises its error before the
    // retest score of measure 1.
    for (int k = 1; k <= MeasureCount; ++k) x[k] = Transformed_test(k, scores.Test[k]);
    for (int k = 1; k <= MeasureCount; ++k) y[k] = Transformed_retest(k, scores.Retest[k]);
    PerMeasure<TChangeResult> results;
    LimitScratch scratch;  // for the fourteen searches of the seven measures
    for (int k = 1; k <= MeasureCount; ++k) {
        results[k] = Change_point_estimates(k, x[k], y[k]);
        Fill_confidence_limits(results[k], scratch);
    }
    return results;
}

ComputedCase Compute_case(const TScoreVector& scores, std::vector<std::string> noteLines) {
    ComputedCase computed{scores, Compute_change_statistics(scores), std::move(noteLines)};
    return computed;
}

std::vector<std::string> Report_lines(const ComputedCase& computed, bool viewerHasLines) {
    return Report_lines(computed.Scores, computed.Results, computed.NoteLines, viewerHasLines);
}

}  // namespace norav
