#pragma once

#include <array>
#include <string>
#include <variant>

#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The fourteen score field texts as typed, index 0 for measure 1.
struct ComputeEntries {
    PerMeasure<std::string> TestTexts;    // txtInput1 .. txtInput7
    PerMeasure<std::string> RetestTexts;  // Edit1 .. Edit7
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

}  // namespace norav
