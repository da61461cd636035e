/*
 * Turns the typed field texts into a score vector, or into the first failure met. Each field is
 * parsed and then range-checked; a failure returns at once, so later fields stay unread.
 */
#include "checks/collect_scores.hpp"

#include <optional>

#include "checks/input_checks.hpp"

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
    // This must be read before the next ParseFieldValue on the thread resets it. A rejected text
    // comes back as 0, which the range check below would accept as a valid score.
    if (EntryError) return warning;
    return Check_measure_range(k, label, value);
}

}  // namespace

std::variant<TScoreVector, FieldFailure> Collect_scores(const ComputeEntries& entries) {
    TScoreVector scores;
    for (int k = 1; k <= MeasureCount; ++k) {
        if (auto failure =
                Read_field(k, entries.TestTexts[k], scores.Test[k], scores.TestMissing[k])) {
            return FieldFailure{false, k, std::move(*failure)};
        }
    }
    for (int k = 1; k <= MeasureCount; ++k) {
        if (auto failure =
                Read_field(k, entries.RetestTexts[k], scores.Retest[k], scores.RetestMissing[k])) {
            return FieldFailure{true, k, std::move(*failure)};
        }
    }
    return scores;
}

}  // namespace norav
