/*
 * Tells whether a row can head a table that the options can score, the layout it is tested for
 * depending on whether a visit column is named.
 */
#include "batch/scored_header.hpp"

#include <algorithm>

#include "batch/input_columns.hpp"
#include "batch/long_form_input.hpp"

namespace norav {

bool Names_scores(const std::vector<std::string>& header, const BatchOptions& options) {
    if (options.VisitColumn.empty()) {
        return Holds_score_columns(header) || Is_long_form_header(header, options.Columns.IdColumn);
    }
    std::vector<std::string> keys;
    keys.reserve(header.size());
    for (const std::string& name : header) keys.push_back(Column_key(name));
    const auto holds = [&](const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    if (!holds(Column_key(options.VisitColumn))) return false;
    // One measure column is enough, and a missing id column is not noticed here: Pair_visits may
    // still refuse the header.
    for (int k = 1; k <= MeasureCount; ++k) {
        if (holds(std::string(Measure_key(k)))) return true;
    }
    return false;
}

}  // namespace norav
