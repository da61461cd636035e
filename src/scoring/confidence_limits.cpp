#include "scoring/confidence_limits.hpp"

#include <cmath>

#include "distrib/non_central_t_distribution.hpp"
#include "numeric/metrics_papers.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {

constexpr long double BisectionTolerance = 0.000001L;

// Screening margin on the probability scale. The quantile search stops when its iterate moves
// less than 5e-12, so its answer lies within about 1e-11 of the point where the computed Cdf
// crosses p; the density of a t on 98 degrees of freedom never exceeds 0.4, so between that
// answer and the crossing Cdf changes by less than 4e-12. The series itself stops with less than
// 5e-12 left out, and rounding in extended precision adds far less. When Cdf(c) differs from p by
// more than the sum of these (about 1e-11), c lies on the same side of the computed quantile as of
// the crossing, and the comparison with p decides the step exactly as the quantile would. The
// margin below is a hundred times that, so only steps taken within about 2.5e-9 in the
// non-centrality of the root fall back to the full quantile search.
constexpr long double ScreenMargin = 1e-9L;

enum class Side { Below, Above, Unknown };

// Where c lies against the p-quantile, when Cdf(c) settles it beyond doubt.
Side Screen(tNon_central_t_distribution& dist, long double p, long double c) {
    const long double f = dist.Cdf(c);
    if (f - p > ScreenMargin) return Side::Above;  // Cdf(c) > p: c above the quantile
    if (p - f > ScreenMargin) return Side::Below;
    return Side::Unknown;  // also for a non-finite Cdf: the quantile search decides
}

class QuantileComparison {
  public:
    QuantileComparison(tNon_central_t_distribution& dist, long double p, long double c,
                       LimitDecision decision)
        : dist_(dist), p_(p), c_(c), decision_(decision) {}

    // c > Quantile(p)
    bool Above() {
        if (decision_ == LimitDecision::Screened) {
            const Side s = Screen(dist_, p_, c_);
            if (s != Side::Unknown) return s == Side::Above;
        }
        return c_ > dist_.Quantile(p_);
    }
    // c < Quantile(p)
    bool Below() {
        if (decision_ == LimitDecision::Screened) {
            const Side s = Screen(dist_, p_, c_);
            if (s != Side::Unknown) return s == Side::Below;
        }
        return c_ < dist_.Quantile(p_);
    }
    // c <= Quantile(p)
    bool At_or_below() { return !Above(); }

  private:
    tNon_central_t_distribution& dist_;
    long double p_;
    long double c_;
    LimitDecision decision_;
};

}  // namespace

long double Noncentrality_limit(long double p, long double c, long double df) {
    return Noncentrality_limit(p, c, df, nullptr);
}

long double Noncentrality_limit(long double p, long double c, long double df,
                                LimitSearchTrace* trace, LimitDecision decision) {
    long double lo = -1.0L;
    long double hi = 1.0L;
    tNon_central_t_distribution dist(df, hi);
    QuantileComparison compare(dist, p, c, decision);
    // Upward: the non-centrality takes 1, 2, 4, ... with lo one step behind.
    while (compare.Above()) {
        lo = hi;
        hi = 2.0L * hi;
        if (trace) trace->Bracket_moves.push_back(hi);
        dist.Set_parameters(df, hi, 0.0L);
    }
    // Downward only when the upward bracketing never advanced.
    if (lo < 0.0L) {
        dist.Set_parameters(df, lo, 0.0L);
        while (compare.Below()) {
            hi = lo;
            lo = 2.0L * lo;
            if (trace) trace->Bracket_moves.push_back(lo);
            dist.Set_parameters(df, lo, 0.0L);
        }
    }
    if (trace) {
        trace->Bracket_lo = lo;
        trace->Bracket_hi = hi;
    }
    long double mid;
    do {
        if (trace) ++trace->Bisection_steps;
        mid = (hi + lo) / 2.0L;
        dist.Set_parameters(df, mid, 0.0L);
        if (compare.At_or_below()) {
            hi = mid;
        } else {
            lo = mid;
        }
    } while (!(hi - lo < BisectionTolerance));
    if (trace) {
        trace->Final_lo = lo;
        trace->Final_hi = hi;
    }
    return mid;
}

void Fill_confidence_limits(TChangeResult& r) {
    const long double df = static_cast<long double>(NormSampleSize - 2);
    r.DeltaLow = static_cast<double>(Noncentrality_limit(0.975L, r.NoncentralStat, df));
    r.DeltaHigh = static_cast<double>(Noncentrality_limit(0.025L, r.NoncentralStat, df));
    const long double rootH = std::sqrt(r.LeverageTerm);
    const long double zLow = rootH * r.DeltaLow;
    const long double zHigh = rootH * r.DeltaHigh;
    r.PercentHigh = static_cast<double>(100.0L * Normal_cdf(static_cast<double>(zHigh)));
    r.PercentLow = static_cast<double>(100.0L * Normal_cdf(static_cast<double>(zLow)));
    r.TscoreLow = static_cast<double>(10.0L * zLow + 50.0L);
    r.TscoreHigh = static_cast<double>(10.0L * zHigh + 50.0L);
}

}  // namespace norav
