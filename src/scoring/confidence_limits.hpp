#pragma once

#include <vector>

#include "numeric/extended.hpp"
#include "scoring/change_result.hpp"
#include "scoring/limit_scratch.hpp"

namespace norav {

// The non-centrality at which c is the p-quantile of the non-central t with df degrees of
// freedom: bracket by doublings from (-1, 1), then bisect until the bracket is narrower than
// 1e-6. Returns the last midpoint evaluated; the result depends on that path. Without a scratch
// the search makes one of its own.
Extended Noncentrality_limit(Extended p, Extended c, Extended df);

// The path of one search, for tests and diagnostics.
struct LimitSearchTrace {
    std::vector<Extended> BracketMoves;  // each non-centrality tried while bracketing
    Extended BracketLo = 0;              // the bracket that the bisection starts from
    Extended BracketHi = 0;
    int BisectionSteps = 0;
    Extended FinalLo = 0;  // the bracket when the bisection stopped
    Extended FinalHi = 0;
    // Distribution functions and quantiles evaluated to take the decisions.
    int CdfEvaluations = 0;
    int QuantileEvaluations = 0;
    int CrossingCdfEvaluations = 0;  // spent by RootFirst on finding the crossing
    bool CrossingFound = false;      // RootFirst knew where the crossing lies
};

// How each step decides whether c lies at or below the p-quantile. Plain asks Quantile every
// time. Screened first compares Cdf(c) with p and asks Quantile only when the two are closer than
// any error of the quantile search could account for, so it takes the same decisions. RootFirst
// estimates the crossing of Cdf(c) and p in the non-centrality first, evaluates the two steps the
// search is expected to take next to it, and so settles all the others without evaluating
// anything; a step left unsettled is taken as Screened takes it. RootFirst and Screened rest on
// error bounds shown for 98 degrees of freedom at the levels 0.975 and 0.025; with any other
// arguments the search takes the Plain path.
enum class LimitDecision { RootFirst, Screened, Plain };

Extended Noncentrality_limit(Extended p, Extended c, Extended df, LimitSearchTrace* trace,
                             LimitDecision decision = LimitDecision::RootFirst);

// The same with the caller's scratch, for callers that run one search after another.
Extended Noncentrality_limit(Extended p, Extended c, Extended df, LimitScratch& scratch,
                             LimitSearchTrace* trace = nullptr,
                             LimitDecision decision = LimitDecision::RootFirst);

// Fills DeltaLow, DeltaHigh and the four 95% limits from NoncentralStat and LeverageTerm.
void Fill_confidence_limits(TChangeResult& r);
void Fill_confidence_limits(TChangeResult& r, LimitScratch& scratch);
// The four 95% limits from DeltaLow, DeltaHigh and LeverageTerm, the searches' results already
// known (the page's table of whole-number entries).
void Fill_limits_from_noncentralities(TChangeResult& r);

}  // namespace norav
