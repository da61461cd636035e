#pragma once

#include <array>
#include <string>
#include <variant>

#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The fourteen score field texts as typed, index 0 for measure 1.
struct ComputeEntries {
    std::array<std::string, MeasureCount> TestTexts;    // txtInput1 .. txtInput7
    std::array<std::string, MeasureCount> RetestTexts;  // Edit1 .. Edit7
};

// The first field that failed its parse or range check.
struct FieldFailure {
    bool Retest = false;  // false: the test field of the measure; true: its retest field
    int Measure = 1;      // 1-based
    std::string Message;  // the warning text, lines joined by '\r'
};

// Reads the test fields 1..7 then the retest fields 1..7; an empty text is a missing score
// (50). Stops at the first failure.
std::variant<TScoreVector, FieldFailure> Collect_scores(const ComputeEntries& entries);

// Statistics and 95% limits of measure k (1-based) for the given scores. A pure function of its
// arguments, safe to call from several threads. Throws ArithmeticError or EArgumentError.
TChangeResult Compute_measure(int k, double test, double retest);

// The seven records for one Compute, missing measures included (computed at 50).
std::array<TChangeResult, MeasureCount> Compute_change_statistics(const TScoreVector& scores);

}  // namespace norav
