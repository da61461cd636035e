#pragma once

#include <string>
#include <vector>

#include "batch/batch_options.hpp"

namespace norav {

// Whether a row read as a header is that of a table the options score: a row per person
// (Holds_score_columns), the long form, or with a visit column a row per visit (the visit
// column and a measure's column named by the measure alone). A workbook's sheet is chosen by it.
bool Names_scores(const std::vector<std::string>& header, const BatchOptions& options);

}  // namespace norav
