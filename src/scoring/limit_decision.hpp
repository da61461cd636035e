#pragma once

// How each step of the limit search is decided: by a quantile at every step (the plain path, the
// reference the others are held to), by screening Cdf(c) against p first, or by settling most
// steps from the crossing of Cdf(c) and p found first. All three take the same decisions.

#include "numeric/extended.hpp"
#include "scoring/confidence_limits.hpp"
#include "scoring/limit_scratch.hpp"

namespace norav {

class tNon_central_t_distribution;

// The walk of one search (limit_walk.hpp) with its steps decided as `decision` says; dist is the
// search's own distribution, moved to each non-centrality that a step evaluates. Any other
// distribution the decisions make takes its tables' room from scratch.
Extended Walk_with_decisions(tNon_central_t_distribution& dist, Extended p, Extended c, Extended df,
                             LimitDecision decision, LimitSearchTrace* trace,
                             LimitScratch& scratch);

}  // namespace norav
