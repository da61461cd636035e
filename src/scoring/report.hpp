#pragma once

#include <array>
#include <string>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The pieces of a report, in the order they appear. A report appended to a viewer that already
// holds lines starts with the separator.
std::string Report_separator();
// From the empty line above the title to the empty line under the column header; noteLines as in
// Report_lines.
std::vector<std::string> Report_head(const std::vector<std::string>& noteLines);
// The line of measure k (1-based) with its scores and results; a non-finite number among the
// printed ones raises std::invalid_argument.
std::string Result_line(int k, double test, double retest, const TChangeResult& result);
// The numbers of a result line as the report prints them, without the blanks that align them in
// its columns; a non-finite one raises std::invalid_argument.
struct ResultTexts {
    std::string Test;
    std::string Retest;
    std::string Tscore;
    std::string TscoreLow;
    std::string TscoreHigh;
    std::string PercentLower;
    std::string PercentLow;
    std::string PercentHigh;
};
ResultTexts Result_texts(double test, double retest, const TChangeResult& result);
// A score as the report prints it.
std::string Score_text(double score);

// The line of measure k when either of its scores is missing.
std::string Missing_line(int k);
// The closing rule and the two empty lines under it.
std::vector<std::string> Report_foot();

// The lines one Compute appends to the results viewer. noteLines are the notes as the memo
// displays them (wrapped lines count as several; an empty last line is already dropped);
// viewerHasLines says whether the viewer already holds a line, which puts the hyphen rule first.
// A non-finite number among the printed ones raises std::invalid_argument.
std::vector<std::string> Report_lines(const TScoreVector& scores,
                                      const PerMeasure<TChangeResult>& results,
                                      const std::vector<std::string>& noteLines,
                                      bool viewerHasLines);

}  // namespace norav
