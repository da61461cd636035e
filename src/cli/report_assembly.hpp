#pragma once

#include <array>
#include <string>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// Builds the report text of a row from pieces of Report_lines, so that the result line of each
// (measure, test score, retest score) can be formatted once and reused: its numbers are a pure
// function of the triple. Where the pieces go is learnt from Report_lines itself at construction
// (the separator it puts before a later report, and the position of each measure's line counted
// from the end), so the text stays exactly the report's.
class ReportAssembler {
  public:
    // Throws std::logic_error if Report_lines does not have the shape relied on.
    ReportAssembler();

    // The result line of measure k (1-based) as the report prints it.
    std::string Result_line(int k, double test, double retest, const TChangeResult& result) const;

    // Appends the report of a Compute to an empty viewer, every line ended by a line feed.
    // resultLines[k - 1] is Result_line of measure k; it is not read for a missing measure.
    void Append_report(std::string& out, const TScoreVector& scores,
                       const std::array<const std::string*, MeasureCount>& resultLines,
                       const std::vector<std::string>& noteLines) const;

    // What a report to a viewer that already holds lines has before the report itself.
    const std::string& Separator() const { return separator_; }

  private:
    std::string separator_;
    std::array<std::size_t, MeasureCount> lineFromEnd_{};  // lines.size() - index of measure k
};

}  // namespace norav
