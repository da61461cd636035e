#include "scoring/confidence_limits.hpp"

#include <cmath>
#include <memory>

#include "distrib/non_central_t_distribution.hpp"
#include "numeric/extended.hpp"
#include "numeric/metrics_papers.hpp"
#include "scoring/limit_decision.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {

// The error bounds behind the screening margins and the settled ranges were shown for the
// report's own searches: 98 degrees of freedom at the two levels. Anywhere else every step asks
// the quantile.
LimitDecision Decision_for(Extended p, Extended df, LimitDecision decision) {
    const bool shown =
        df == static_cast<Extended>(NormSampleSize - 2) && (p == 0.975_x || p == 0.025_x);
    return shown ? decision : LimitDecision::Plain;
}

}  // namespace

Extended Noncentrality_limit(Extended p, Extended c, Extended df) {
    LimitScratch scratch;
    return Noncentrality_limit(p, c, df, scratch);
}

Extended Noncentrality_limit(Extended p, Extended c, Extended df, LimitSearchTrace* trace,
                             LimitDecision decision) {
    LimitScratch scratch;
    return Noncentrality_limit(p, c, df, scratch, trace, decision);
}

Extended Noncentrality_limit(Extended p, Extended c, Extended df, LimitScratch& scratch,
                             LimitSearchTrace* trace, LimitDecision decision) {
    // The search's distribution at the non-centrality 1, as a new one would be.
    if (scratch.Search && scratch.Search->Get_degrees_of_freedom() == df) {
        scratch.Search->Set_parameters(df, 1.0_x, 0.0_x);
    } else {
        scratch.Search.reset();
        scratch.Search = std::make_unique<tNon_central_t_distribution>(df, 1.0_x, scratch.Series);
    }
    return Walk_with_decisions(*scratch.Search, p, c, df, Decision_for(p, df, decision), trace,
                               scratch);
}

void Fill_confidence_limits(TChangeResult& r) {
    LimitScratch scratch;
    Fill_confidence_limits(r, scratch);
}

void Fill_confidence_limits(TChangeResult& r, LimitScratch& scratch) {
    const Extended df = static_cast<Extended>(NormSampleSize - 2);
    r.DeltaLow = static_cast<double>(Noncentrality_limit(0.975_x, r.NoncentralStat, df, scratch));
    r.DeltaHigh = static_cast<double>(Noncentrality_limit(0.025_x, r.NoncentralStat, df, scratch));
    Fill_limits_from_noncentralities(r);
}

void Fill_limits_from_noncentralities(TChangeResult& r) {
    const Extended rootH = std::sqrt(r.LeverageTerm);
    const Extended zLow = rootH * r.DeltaLow;
    const Extended zHigh = rootH * r.DeltaHigh;
    r.PercentHigh = static_cast<double>(100.0_x * Normal_cdf(static_cast<double>(zHigh)));
    r.PercentLow = static_cast<double>(100.0_x * Normal_cdf(static_cast<double>(zLow)));
    // Far out the integral levels off with a jitter of about 1e-15 that would put the lower
    // limit above the upper one; the limits keep their order.
    if (r.PercentLow > r.PercentHigh) r.PercentLow = r.PercentHigh;
    r.TscoreLow = static_cast<double>(10.0_x * zLow + 50.0_x);
    r.TscoreHigh = static_cast<double>(10.0_x * zHigh + 50.0_x);
}

}  // namespace norav
