#pragma once

#include <array>
#include <string>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// Statistics and 95% limits of measure k (1-based) for the given scores. A pure function of its
// arguments, safe to call from several threads. Throws ArithmeticError or EArgumentError.
TChangeResult Compute_measure(int k, double test, double retest);

// The seven records for one Compute, missing measures included (computed at 50).
std::array<TChangeResult, MeasureCount> Compute_change_statistics(const TScoreVector& scores);

// What one Compute produces: the seven records and the lines it appends to the results viewer.
struct ComputedReport {
    std::array<TChangeResult, MeasureCount> Results;
    std::vector<std::string> Lines;
};

// The Compute command once its entries have passed their checks: the statistics and limits of
// every measure, then the report (noteLines and viewerHasLines as for Report_lines). Throws
// ArithmeticError or EArgumentError, and nothing is produced then.
ComputedReport Compute_report(const TScoreVector& scores, const std::vector<std::string>& noteLines,
                              bool viewerHasLines);

}  // namespace norav
