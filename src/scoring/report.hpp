#pragma once

#include <array>
#include <string>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The lines one Compute appends to the results viewer. noteLines are the notes as the memo
// displays them (wrapped lines count as several; an empty last line is already dropped);
// viewerHasLines says whether the viewer already holds a line, which puts the hyphen rule first.
// A non-finite number among the printed ones raises std::invalid_argument.
std::vector<std::string> Report_lines(const TScoreVector& scores,
                                      const std::array<TChangeResult, MeasureCount>& results,
                                      const std::vector<std::string>& noteLines,
                                      bool viewerHasLines);

}  // namespace norav
