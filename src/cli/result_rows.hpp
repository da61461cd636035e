#pragma once

#include <array>
#include <string>
#include <string_view>

#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The CSV output: id, status, message, then for each measure key K in catalogue order K_test,
// K_retest, K_t_score, K_t_low, K_t_high, K_percent_lower, K_percent_low, K_percent_high.
// Every line ends with a line feed.
void Append_result_header(std::string& out);

// An accepted row: status "ok", an empty message, and the eight numbers of each measure that is
// not missing (a missing measure leaves its eight cells empty).
void Append_result_row(std::string& out, std::string_view id, const TScoreVector& scores,
                       const PerMeasure<TChangeResult>& results);

// The eight cells of one measure that is not missing, each after its comma: what
// Append_result_row writes for it. The batch scorer formats them once per distinct triple.
void Append_result_cells(std::string& out, double test, double retest, const TChangeResult& r);

// An accepted row from the cells of each measure as Append_result_cells gives them; an empty
// view stands for a missing measure.
void Append_result_row_cells(std::string& out, std::string_view id,
                             const PerMeasure<std::string_view>& cells);

// A rejected row: status "error", the message on one line, every number cell empty.
void Append_error_row(std::string& out, std::string_view id, std::string_view message);

}  // namespace norav
