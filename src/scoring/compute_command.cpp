#include "scoring/compute_command.hpp"

#include <optional>

#include "scoring/change_statistics.hpp"
#include "scoring/confidence_limits.hpp"
#include "worksheet/input_checks.hpp"

namespace norav {

namespace {

// Parses and range-checks one field. Empty means missing and stands at 50.
std::optional<std::string> Read_field(int k, const std::string& text, double& value,
                                      bool& missing) {
    if (text.empty()) {
        missing = true;
        value = 50.0;
        return std::nullopt;
    }
    const std::string_view label = Measure(k).EntryCaption;
    std::string warning;
    value = ParseFieldValue(text, label, &warning);
    if (EntryError) return warning;
    return CheckMeasureRange(k, label, value);
}

}  // namespace

std::variant<TScoreVector, FieldFailure> Collect_scores(const ComputeEntries& entries) {
    TScoreVector scores;
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (auto failure =
                Read_field(k, entries.TestTexts[i], scores.Test[i], scores.TestMissing[i])) {
            return FieldFailure{false, k, std::move(*failure)};
        }
    }
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (auto failure =
                Read_field(k, entries.RetestTexts[i], scores.Retest[i], scores.RetestMissing[i])) {
            return FieldFailure{true, k, std::move(*failure)};
        }
    }
    return scores;
}

TChangeResult Compute_measure(int k, double test, double retest) {
    TChangeResult r =
        Change_point_estimates(k, TransformedTest(k, test), TransformedRetest(k, retest));
    Fill_confidence_limits(r);
    return r;
}

std::array<TChangeResult, MeasureCount> Compute_change_statistics(const TScoreVector& scores) {
    // All test scores are transformed before the retest scores, then the measures in order.
    std::array<double, MeasureCount> x{};
    std::array<double, MeasureCount> y{};
    for (int k = 1; k <= MeasureCount; ++k) {
        x[static_cast<std::size_t>(k - 1)] =
            TransformedTest(k, scores.Test[static_cast<std::size_t>(k - 1)]);
    }
    for (int k = 1; k <= MeasureCount; ++k) {
        y[static_cast<std::size_t>(k - 1)] =
            TransformedRetest(k, scores.Retest[static_cast<std::size_t>(k - 1)]);
    }
    std::array<TChangeResult, MeasureCount> results;
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        results[i] = Change_point_estimates(k, x[i], y[i]);
        Fill_confidence_limits(results[i]);
    }
    return results;
}

}  // namespace norav
