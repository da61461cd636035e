#pragma once

#include <array>
#include <string>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// Builds the report text of a row from the report's pieces, so that the result line of each
// (measure, test score, retest score) can be formatted once and reused: its numbers are a pure
// function of the triple. Every line is ended by a line feed.
class ReportAssembler {
  public:
    ReportAssembler();

    // The result line of measure k (1-based) as the report prints it.
    std::string Result_line(int k, double test, double retest, const TChangeResult& result) const;

    // Appends the report of a Compute to an empty viewer. resultLines[k] is Result_line of
    // measure k; it is not read for a missing measure.
    void Append_report(std::string& out, const TScoreVector& scores,
                       const PerMeasure<const std::string*>& resultLines,
                       const std::vector<std::string>& noteLines) const;

    // What a report to a viewer that already holds lines has before the report itself.
    const std::string& Separator() const { return separator_; }

  private:
    std::string separator_;
    PerMeasure<std::string> missingLines_;
    std::string foot_;
};

}  // namespace norav
