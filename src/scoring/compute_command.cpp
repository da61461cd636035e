#include "scoring/compute_command.hpp"

#include <utility>

#include "scoring/change_statistics.hpp"
#include "scoring/confidence_limits.hpp"
#include "scoring/report.hpp"

namespace norav {

TChangeResult Compute_measure(int k, double test, double retest) {
    TChangeResult r =
        Change_point_estimates(k, Transformed_test(k, test), Transformed_retest(k, retest));
    Fill_confidence_limits(r);
    return r;
}

std::array<TChangeResult, MeasureCount> Compute_change_statistics(const TScoreVector& scores) {
    // All test scores are transformed before the retest scores, then the measures in order.
    std::array<double, MeasureCount> x{};
    std::array<double, MeasureCount> y{};
    for (int k = 1; k <= MeasureCount; ++k) {
        x[static_cast<std::size_t>(k - 1)] =
            Transformed_test(k, scores.Test[static_cast<std::size_t>(k - 1)]);
    }
    for (int k = 1; k <= MeasureCount; ++k) {
        y[static_cast<std::size_t>(k - 1)] =
            Transformed_retest(k, scores.Retest[static_cast<std::size_t>(k - 1)]);
    }
    std::array<TChangeResult, MeasureCount> results;
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        results[i] = Change_point_estimates(k, x[i], y[i]);
        Fill_confidence_limits(results[i]);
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
