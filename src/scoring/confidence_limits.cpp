#include "scoring/confidence_limits.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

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

// Where c lies against the p-quantile. AtQuantile only when the quantile search returns c.
enum class Side { Below, Above, AtQuantile, Unknown };

// Where c lies against the p-quantile, when Cdf(c) settles it beyond doubt.
Side Screen_value(long double f, long double p) {
    if (f - p > ScreenMargin) return Side::Above;  // Cdf(c) > p: c above the quantile
    if (p - f > ScreenMargin) return Side::Below;
    return Side::Unknown;  // also for a non-finite Cdf: the quantile search decides
}

// The non-centralities that the distribution function at c has settled, and what it settled.
//
// At a fixed c the exact distribution function falls as the non-centrality grows (it is the mean
// of Φ(c S - δ) over the chi scale S), and the computed one is within the series' 5e-12 and
// rounding of it. So once the computed Cdf(c) exceeds p by more than ScreenMargin at δ = a,
// every non-centrality at or below a gives a computed Cdf(c) above p by more than ScreenMargin
// less twice that error (still a hundred times what the quantile search needs, see
// ScreenMargin): c lies above the quantile there, the very decision the quantile would take.
// Likewise below p at δ = b settles every non-centrality at or above b. Only evaluated values
// enter here; the root finding merely chooses where to evaluate.
class SettledRange {
  public:
    void Record(long double delta, Side side) {
        if (side == Side::Above) aboveUpTo_ = std::max(aboveUpTo_, delta);
        if (side == Side::Below) belowFrom_ = std::min(belowFrom_, delta);
    }
    Side At(long double delta) const {
        if (delta <= aboveUpTo_) return Side::Above;
        if (delta >= belowFrom_) return Side::Below;
        return Side::Unknown;
    }

  private:
    long double aboveUpTo_ = -std::numeric_limits<long double>::infinity();
    long double belowFrom_ = std::numeric_limits<long double>::infinity();
};

// The crossing of Cdf(c) and p in the non-centrality, and the half-width around it within which
// a computed Cdf(c) may still lie within ScreenMargin of p.
struct Crossing {
    long double Delta = 0;
    long double HalfWidth = 0;
};

// Finds the crossing by secant steps on δ from the normal approximation of the non-central t
// (Cdf(c) ≈ Φ((c (1 - 1/(4ν)) - δ) / √(1 + c²/(2ν)))), kept inside the bracket that the signs
// seen so far give. Every value computed on the way is recorded. No result when the start or any
// value is not finite or the steps do not settle: the search then evaluates every step.
std::optional<Crossing> Find_crossing(long double p, long double c, long double df,
                                      SettledRange& settled, int& evaluations) {
    if (!(p > 0.0L && p < 1.0L) || !(df > 1.0L) || !std::isfinite(c)) return std::nullopt;
    const long double scale = std::sqrt(1.0L + c * c / (2.0L * df));
    const double z = Inverse_normal(static_cast<double>(p));
    // dCdf/dδ at the crossing by the same approximation; negative.
    const long double slopeGuess = -static_cast<long double>(Normal_density(z)) / scale;
    if (!std::isfinite(slopeGuess) || !(slopeGuess < 0.0L)) return std::nullopt;
    // Steps below this leave the crossing far closer than the width where the screen is unsure.
    const long double enough = 0.25L * ScreenMargin / -slopeGuess;

    tNon_central_t_distribution dist(df, 1.0L);
    long double delta = c * (1.0L - 1.0L / (4.0L * df)) - static_cast<long double>(z) * scale;
    long double lowEnd = -std::numeric_limits<long double>::infinity();  // Cdf(c) > p there
    long double highEnd = std::numeric_limits<long double>::infinity();  // Cdf(c) < p there
    std::optional<long double> previous;
    long double previousValue = 0;
    for (int i = 0; i < 40; ++i) {
        if (!std::isfinite(delta) || std::fabs(delta) > 1e6L) return std::nullopt;
        dist.Set_parameters(df, delta, 0.0L);
        const long double value = dist.Cdf(c) - p;
        ++evaluations;
        if (!std::isfinite(value)) return std::nullopt;
        settled.Record(delta, Screen_value(value + p, p));
        if (value == 0.0L) return Crossing{delta, 4.0L * ScreenMargin / -slopeGuess};
        if (value > 0.0L) lowEnd = std::max(lowEnd, delta);
        if (value < 0.0L) highEnd = std::min(highEnd, delta);
        long double slope = slopeGuess;
        if (previous && *previous != delta) {
            const long double secant = (value - previousValue) / (delta - *previous);
            if (std::isfinite(secant) && secant < 0.0L) slope = secant;
        }
        long double next = delta - value / slope;
        // Never more than a few scales at once, and never out of the bracket.
        next = std::clamp(next, delta - 4.0L * scale, delta + 4.0L * scale);
        if (std::isfinite(lowEnd) && std::isfinite(highEnd) && !(next > lowEnd && next < highEnd)) {
            next = (lowEnd + highEnd) / 2.0L;
        }
        const long double step = std::fabs(next - delta);
        if (step <= enough) {
            return Crossing{
                next, 4.0L * ScreenMargin / -std::min(slope, slopeGuess / 4.0L) + 2.0L * step};
        }
        previous = delta;
        previousValue = value;
        delta = next;
    }
    return std::nullopt;
}

class StepDecision {
  public:
    StepDecision(tNon_central_t_distribution& dist, long double p, long double c, long double df,
                 LimitDecision decision, LimitSearchTrace* trace)
        : dist_(dist), p_(p), c_(c), df_(df), decision_(decision), trace_(trace) {
        if (decision_ != LimitDecision::RootFirst) return;
        int evaluations = 0;
        try {
            crossing_ = Find_crossing(p, c, df, settled_, evaluations);
        } catch (const std::exception&) {
            // Only an aid: without it every step is evaluated, and fails as it would.
            crossing_.reset();
        }
        if (trace_) trace_->CrossingCdfEvaluations = evaluations;
    }

    // c > Quantile(p) at the distribution's present non-centrality
    bool Above() { return Decide() == Side::Above; }
    // c < Quantile(p)
    bool Below() { return Decide() == Side::Below; }
    // c <= Quantile(p)
    bool At_or_below() { return !Above(); }

  private:
    Side Decide() {
        const long double delta = dist_.Get_noncentrality();
        if (decision_ == LimitDecision::RootFirst) {
            Side s = settled_.At(delta);
            if (s != Side::Unknown) return s;
            // Far from the crossing: settle a whole side by one value next to the crossing.
            if (crossing_ && delta < crossing_->Delta - crossing_->HalfWidth && !probedLow_) {
                probedLow_ = true;
                Probe(crossing_->Delta - crossing_->HalfWidth);
            }
            if (crossing_ && delta > crossing_->Delta + crossing_->HalfWidth && !probedHigh_) {
                probedHigh_ = true;
                Probe(crossing_->Delta + crossing_->HalfWidth);
            }
            s = settled_.At(delta);
            if (s != Side::Unknown) return s;
        }
        if (decision_ != LimitDecision::Plain) {
            const Side s = Screen_value(Cdf_at(dist_), p_);
            settled_.Record(delta, s);
            if (s != Side::Unknown) return s;
        }
        if (trace_) ++trace_->QuantileEvaluations;
        const long double q = dist_.Quantile(p_);
        if (c_ > q) return Side::Above;
        if (c_ < q) return Side::Below;
        return Side::AtQuantile;
    }

    long double Cdf_at(const tNon_central_t_distribution& dist) {
        if (trace_) ++trace_->CdfEvaluations;
        return dist.Cdf(c_);
    }

    void Probe(long double delta) {
        if (!probe_) probe_.emplace(df_, delta);
        probe_->Set_parameters(df_, delta, 0.0L);
        settled_.Record(delta, Screen_value(Cdf_at(*probe_), p_));
    }

    tNon_central_t_distribution& dist_;
    long double p_;
    long double c_;
    long double df_;
    LimitDecision decision_;
    LimitSearchTrace* trace_;
    SettledRange settled_;
    std::optional<Crossing> crossing_;
    std::optional<tNon_central_t_distribution> probe_;
    bool probedLow_ = false;
    bool probedHigh_ = false;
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
    StepDecision compare(dist, p, c, df, decision, trace);
    // Upward: the non-centrality takes 1, 2, 4, ... with lo one step behind.
    while (compare.Above()) {
        lo = hi;
        hi = 2.0L * hi;
        if (trace) trace->BracketMoves.push_back(hi);
        dist.Set_parameters(df, hi, 0.0L);
    }
    // Downward only when the upward bracketing never advanced.
    if (lo < 0.0L) {
        dist.Set_parameters(df, lo, 0.0L);
        while (compare.Below()) {
            hi = lo;
            lo = 2.0L * lo;
            if (trace) trace->BracketMoves.push_back(lo);
            dist.Set_parameters(df, lo, 0.0L);
        }
    }
    if (trace) {
        trace->BracketLo = lo;
        trace->BracketHi = hi;
    }
    long double mid;
    do {
        if (trace) ++trace->BisectionSteps;
        mid = (hi + lo) / 2.0L;
        dist.Set_parameters(df, mid, 0.0L);
        if (compare.At_or_below()) {
            hi = mid;
        } else {
            lo = mid;
        }
    } while (!(hi - lo < BisectionTolerance));
    if (trace) {
        trace->FinalLo = lo;
        trace->FinalHi = hi;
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
