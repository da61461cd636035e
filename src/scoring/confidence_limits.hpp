#pragma once

#include <vector>

#include "scoring/change_result.hpp"

namespace norav {

// The non-centrality at which c is the p-quantile of the non-central t with df degrees of
// freedom: bracket by doublings from (-1, 1), then bisect until the bracket is narrower than
// 1e-6. Returns the last midpoint evaluated; the result depends on that path.
long double Noncentrality_limit(long double p, long double c, long double df);

// The path of one search, for tests and diagnostics.
struct LimitSearchTrace {
    std::vector<long double> Bracket_moves;  // each non-centrality tried while bracketing
    long double Bracket_lo = 0;              // the bracket that the bisection starts from
    long double Bracket_hi = 0;
    int Bisection_steps = 0;
    long double Final_lo = 0;  // the bracket when the bisection stopped
    long double Final_hi = 0;
};

// How each step decides whether c lies at or below the p-quantile. Plain asks Quantile every
// time. Screened first compares Cdf(c) with p and asks Quantile only when the two are closer than
// any error of the quantile search could account for, so it takes the same decisions.
enum class LimitDecision { Screened, Plain };

long double Noncentrality_limit(long double p, long double c, long double df,
                                LimitSearchTrace* trace,
                                LimitDecision decision = LimitDecision::Screened);

// Fills DeltaLow, DeltaHigh and the four 95% limits from NoncentralStat and LeverageTerm.
void Fill_confidence_limits(TChangeResult& r);

}  // namespace norav
