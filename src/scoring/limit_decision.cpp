#include "scoring/limit_decision.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "distrib/non_central_t_distribution.hpp"
#include "numeric/metrics_papers.hpp"
#include "scoring/crossing_estimate.hpp"
#include "scoring/limit_walk.hpp"

namespace norav {

namespace {

// Screening margins on the probability scale: when the computed Cdf(c) differs from p by more
// than the margin, c lies on the side of the computed p-quantile that the comparison with p
// gives, so the step is decided exactly as the quantile search would decide it.
//
// What the quantile search returns: it stops when its iterate moves less than 5e-12. Either a
// Newton step shorter than that ended it, and the Cdf at the iterate before differs from p by
// less than 5e-12 times the density (never above 0.4 on 98 degrees of freedom), or its bracket,
// whose ends lie on either side of p, had become narrower than 1e-11. Either way the answer q
// lies within 1e-11 of a point whose computed Cdf is within 2e-12 of p, and across 1e-11 an
// exact distribution function moves by 4e-12 at most.
//
// How far the computed Cdf is from a monotone function: it departs from the exact distribution
// function by up to about 1e-10 on the statistics valid scores give (measured against an
// independent evaluation; the series' own truncation is under 5e-12, but its ln Γ values are
// good to about 1e-10 only, near ν/2 = 49).
//
// SettleMargin compares values at different non-centralities, so it must cover that whole
// error twice: 1e-9 is nearly five times the 2.1e-10 needed.
constexpr Extended SettleMargin = 1e-9_x;

// StepMargin compares Cdf(c) with the Cdf near q at one non-centrality, where most of that error
// is shared. The ln Γ values enter as constant factors: each term of the series, and the start
// index's two incomplete beta values (through their prefactor), are scaled by the same amounts
// at every x, as long as nothing changes branch between c and q (Cdf_branches_fixed_within
// checks that over a window far wider than c and q can be apart once Cdf(c) is within
// SettleMargin of p). The computed Cdf is then, to rounding, a series with slightly different
// constants, whose slope differs from the density by under 1e-8 where the density, between c
// and q, is above 0.003: it keeps c and q in order. What is not shared: the series may stop one
// index later at one of them (a term under the tolerance, 5e-12), a continued fraction may stop
// one round later (a change under 5e-12 of its value, times weights that sum to 1/2 at most),
// and rounding (about 1e-15 over a few thousand terms). With the quantile's 6e-12 that is about
// 2e-11; the margin is five times that. Outside such a window SettleMargin decides alone. Only
// steps within about 2e-9 (c = 0) to 2.5e-8 (|c| = 200) of the root remain for the quantile.
constexpr Extended StepMargin = 1e-10_x;

// Half the window around c over which the computed Cdf must take the same branches for
// StepMargin to hold. Once Cdf(c) is within SettleMargin of p, c and q are at most about
// 1e-9 / 0.003, under 1e-6, apart; this is a hundred times that and more.
Extended Branch_window(Extended c) { return 1e-4_x * (1.0_x + std::fabs(c)); }

// Below this size of the non-centrality the computed Cdf(c) is not monotone in it: the series'
// weights vanish once λ = δ²/2 is under the incomplete gamma's 5e-12, so Φ(-δ) is taken as 1/2
// and the Cdf comes out high by about 0.4|δ|, rising with δ. Nothing is settled from, or for, a
// non-centrality in this band (the bound for λ is at |δ| = 3.2e-6); its steps are evaluated.
constexpr Extended NearZeroBand = 1e-5_x;

// Where c lies against the p-quantile. AtQuantile only when the quantile search returns c.
enum class Side { Below, Above, AtQuantile, Unknown };

// Where c lies against the p-quantile, when Cdf(c) = f settles it beyond doubt.
Side Screen_value(Extended f, Extended p, Extended margin) {
    if (f - p > margin) return Side::Above;  // Cdf(c) > p: c above the quantile
    if (p - f > margin) return Side::Below;
    return Side::Unknown;  // also for a non-finite Cdf: the quantile search decides
}

// The non-centralities that the distribution function at c has settled, and what it settled.
//
// At a fixed c the exact distribution function falls as the non-centrality grows (it is the mean
// of Φ(c S - δ) over the chi scale S), and the computed one is within about 1e-10 of it (see
// SettleMargin). So once the computed Cdf(c) exceeds p by more than SettleMargin at δ = a,
// every non-centrality at or below a gives a computed Cdf(c) above p by more than SettleMargin
// less twice that error (8e-10, still nearly four times what the comparison with the quantile
// needs without a shared error): c lies above the quantile there, the very decision the quantile
// would take. Likewise below p at δ = b settles every non-centrality at or above b. Only evaluated
// values enter here; the root finding merely chooses where to evaluate.
class SettledRange {
  public:
    void Record(Extended delta, Side side) {
        if (std::fabs(delta) < NearZeroBand) return;
        if (side == Side::Above) aboveUpTo_ = std::max(aboveUpTo_, delta);
        if (side == Side::Below) belowFrom_ = std::min(belowFrom_, delta);
    }
    Side At(Extended delta) const {
        if (std::fabs(delta) < NearZeroBand) return Side::Unknown;
        if (delta <= aboveUpTo_) return Side::Above;
        if (delta >= belowFrom_) return Side::Below;
        return Side::Unknown;
    }

  private:
    Extended aboveUpTo_ = -std::numeric_limits<Extended>::infinity();
    Extended belowFrom_ = std::numeric_limits<Extended>::infinity();
};

// Finds the crossing of Cdf(c) and p in the non-centrality by secant steps on δ from the normal
// approximation of the non-central t (Cdf(c) ≈ Φ((c (1 - 1/(4ν)) - δ) / √(1 + c²/(2ν)))), kept
// inside the bracket that the signs seen so far give. Every value computed on the way is recorded.
// No result when the start or any value is not finite or the steps do not settle: the search then
// evaluates every step.
std::optional<Extended> Find_crossing(Extended p, Extended c, Extended df, SettledRange& settled,
                                      int& evaluations, LimitScratch& scratch) {
    if (!(p > 0.0_x && p < 1.0_x) || !(df > 1.0_x) || !std::isfinite(c)) return std::nullopt;
    const Extended scale = std::sqrt(1.0_x + c * c / (2.0_x * df));
    const double z = Inverse_normal(static_cast<double>(p));
    // dCdf/dδ at the crossing by the same approximation; negative.
    const Extended slopeGuess = -static_cast<Extended>(Normal_density(z)) / scale;
    if (!std::isfinite(slopeGuess) || !(slopeGuess < 0.0_x)) return std::nullopt;
    // Steps below this leave the crossing far closer than the width where the screen is unsure.
    const Extended enough = 0.25_x * SettleMargin / -slopeGuess;

    tNon_central_t_distribution dist(df, 1.0_x, scratch.Series);
    Extended delta = c * (1.0_x - 1.0_x / (4.0_x * df)) - static_cast<Extended>(z) * scale;
    Extended lowEnd = -std::numeric_limits<Extended>::infinity();  // Cdf(c) > p there
    Extended highEnd = std::numeric_limits<Extended>::infinity();  // Cdf(c) < p there
    std::optional<Extended> previous;
    Extended previousValue = 0;
    for (int i = 0; i < 40; ++i) {
        if (!std::isfinite(delta) || std::fabs(delta) > 1e6_x) return std::nullopt;
        dist.Set_parameters(df, delta, 0.0_x);
        const Extended value = dist.Cdf(c) - p;
        ++evaluations;
        if (!std::isfinite(value)) return std::nullopt;
        settled.Record(delta, Screen_value(value + p, p, SettleMargin));
        if (value == 0.0_x) return delta;
        if (value > 0.0_x) lowEnd = std::max(lowEnd, delta);
        if (value < 0.0_x) highEnd = std::min(highEnd, delta);
        Extended slope = slopeGuess;
        if (previous && *previous != delta) {
            const Extended secant = (value - previousValue) / (delta - *previous);
            if (std::isfinite(secant) && secant < 0.0_x) slope = secant;
        }
        Extended next = delta - value / slope;
        // Never more than a few scales at once, and never out of the bracket.
        next = std::clamp(next, delta - 4.0_x * scale, delta + 4.0_x * scale);
        if (std::isfinite(lowEnd) && std::isfinite(highEnd) && !(next > lowEnd && next < highEnd)) {
            next = (lowEnd + highEnd) / 2.0_x;
        }
        const Extended step = std::fabs(next - delta);
        if (step <= enough) return next;
        previous = delta;
        previousValue = value;
        delta = next;
    }
    return std::nullopt;
}

// The few values nearest to the crossing on one side, nearest first: of the values offered,
// those that a sort by distance would put first.
class Nearest_values {
  public:
    static constexpr std::size_t Kept = 3;

    explicit Nearest_values(bool below) : below_(below) {}
    void Offer(Extended delta) {
        std::size_t i = count_;
        while (i > 0 && Nearer(delta, values_[i - 1])) --i;
        if (i >= Kept) return;
        for (std::size_t j = std::min(count_, Kept - 1); j > i; --j) values_[j] = values_[j - 1];
        values_[i] = delta;
        if (count_ < Kept) ++count_;
    }
    std::size_t Size() const { return count_; }
    Extended operator[](std::size_t i) const { return values_[i]; }

  private:
    bool Nearer(Extended a, Extended b) const { return below_ ? a > b : a < b; }

    bool below_;
    std::array<Extended, Kept> values_{};
    std::size_t count_ = 0;
};

// The walk as it goes if c lies above the quantile exactly below the crossing: the
// non-centralities it visits nearest to the crossing on either side.
class Predicted_walk {
  public:
    explicit Predicted_walk(Extended crossing) : crossing_(crossing) {}
    void Move_to(Extended delta) { at_ = delta; }
    void Move_within(Extended delta) { at_ = delta; }
    bool Above() {
        if (!(at_ < crossing_)) return false;
        VisitedBelow.Offer(at_);
        return true;
    }
    bool Below() {
        if (!(at_ > crossing_)) return false;
        VisitedAbove.Offer(at_);
        return true;
    }
    bool At_or_below() {
        Below();
        return !Above();
    }

    Nearest_values VisitedBelow{true};
    Nearest_values VisitedAbove{false};

  private:
    Extended crossing_;
    Extended at_ = 0.0_x;
};

class StepDecision {
  public:
    StepDecision(tNon_central_t_distribution& dist, Extended p, Extended c, Extended df,
                 LimitDecision decision, LimitSearchTrace* trace, LimitScratch& scratch)
        : dist_(dist),
          p_(p),
          c_(c),
          df_(df),
          decision_(decision),
          trace_(trace),
          scratch_(scratch) {
        distAt_ = dist_.Get_noncentrality();
        if (decision_ == LimitDecision::RootFirst) Prepare();
    }

    // A bracketing move must fail where setting the parameters fails. Within the bounds of the
    // non-centrality it cannot, and outside the plain search the parameters are then set only
    // when the step is evaluated.
    void Move_to(Extended delta) {
        const tParameter& bounds = dist_.Get_parameter(2);
        if (decision_ == LimitDecision::Plain ||
            !(delta > bounds.Lower_bound && delta < bounds.Upper_bound)) {
            Set_distribution(delta);
        }
        at_ = delta;
    }
    void Move_within(Extended delta) {
        at_ = delta;
        // The plain search sets the parameters at every step, as the method states it.
        if (decision_ == LimitDecision::Plain) Set_distribution(delta);
    }

    // c > Quantile(p) at the present non-centrality
    bool Above() { return Decide() == Side::Above; }
    // c < Quantile(p)
    bool Below() { return Decide() == Side::Below; }
    // c <= Quantile(p)
    bool At_or_below() { return !Above(); }

  private:
    // Decides, with two distribution functions of the library, every step the search is expected
    // to take. The crossing comes from the quadrature estimate (or, where it has none, from
    // secant steps on the library's own distribution function); the walk it predicts visits one
    // non-centrality nearest to it on each side, and those two are evaluated. When they come out
    // on the predicted sides (each beyond the settling margin), the monotony of the distribution
    // function settles every other step (see SettledRange). Nothing is decided by an estimate:
    // a wrong one only leaves steps unsettled, and those are evaluated when the walk gets there.
    void Prepare() {
        try {
            std::optional<Extended> crossing;
            if (const std::optional<double> estimate = Estimate_crossing(
                    static_cast<double>(p_), static_cast<double>(c_), static_cast<double>(df_))) {
                crossing = static_cast<Extended>(*estimate);
            } else {
                int evaluations = 0;
                crossing = Find_crossing(p_, c_, df_, settled_, evaluations, scratch_);
                if (trace_) trace_->CrossingCdfEvaluations = evaluations;
            }
            if (!crossing) return;
            if (trace_) trace_->CrossingFound = true;
            Predicted_walk predicted(*crossing);
            Walk(predicted, nullptr);
            // Nearest first; a value within the settling margin settles nothing beyond
            // itself, so the next one out is evaluated as well.
            if (predicted.VisitedBelow.Size() > 0 && predicted.VisitedAbove.Size() > 0) {
                Evaluate_pair(predicted.VisitedBelow[0], predicted.VisitedAbove[0]);
            }
            for (const Nearest_values* side : {&predicted.VisitedBelow, &predicted.VisitedAbove}) {
                for (std::size_t i = 0; i < side->Size(); ++i) {
                    const Extended delta = (*side)[i];
                    if (settled_.At(delta) != Side::Unknown) break;
                    const std::optional<Extended> known = Known_cdf(delta);
                    Extended f = 0.0_x;
                    if (known) {
                        f = *known;
                    } else {
                        Set_distribution(delta);
                        f = Cdf_at(dist_);
                    }
                    const Side s = Screen_value(f, p_, SettleMargin);
                    settled_.Record(delta, s);
                    if (s != Side::Unknown) break;
                    if (!known) known_.push_back({delta, f});
                }
            }
        } catch (const std::exception&) {
            // Only an aid: without it every step is evaluated, and fails as it would.
        }
    }

    Side Decide() {
        if (decision_ == LimitDecision::RootFirst) {
            const Side s = settled_.At(at_);
            if (s != Side::Unknown) return s;
        }
        Set_distribution(at_);
        if (decision_ != LimitDecision::Plain) {
            const std::optional<Extended> known = Known_cdf(at_);
            const Extended f = known ? *known : Cdf_at(dist_);
            const Side settledSide = Screen_value(f, p_, SettleMargin);
            settled_.Record(at_, settledSide);
            if (settledSide != Side::Unknown) return settledSide;
            if (dist_.Cdf_branches_fixed_within(c_, Branch_window(c_))) {
                const Side s = Screen_value(f, p_, StepMargin);
                if (s != Side::Unknown) return s;
            }
        }
        if (trace_) ++trace_->QuantileEvaluations;
        const Extended q = dist_.Quantile(p_);
        if (c_ > q) return Side::Above;
        if (c_ < q) return Side::Below;
        return Side::AtQuantile;
    }

    // Moves the distribution to delta unless it is there already. Its state is a function of
    // the parameters alone, so a distribution left at delta is the one Set_parameters gives.
    void Set_distribution(Extended delta) {
        if (distAt_ && *distAt_ == delta) return;
        distAt_.reset();
        dist_.Set_parameters(df_, delta, 0.0_x);
        distAt_ = delta;
    }

    // The two values nearest to the crossing, one on each side: non-centralities a tiny step
    // apart, whose distribution functions at c share one pass over the series (the same values
    // as two evaluations). Both are kept for the steps; a failure leaves them to be evaluated
    // one at a time.
    void Evaluate_pair(Extended below, Extended above) {
        if (settled_.At(below) != Side::Unknown || settled_.At(above) != Side::Unknown) return;
        try {
            if (!scratch_.Partner || !(scratch_.Partner->Get_degrees_of_freedom() == df_)) {
                scratch_.Partner.reset();
                scratch_.Partner =
                    std::make_unique<tNon_central_t_distribution>(df_, above, scratch_.Series);
            } else {
                scratch_.Partner->Set_parameters(df_, above, 0.0_x);
            }
            Set_distribution(below);
            const auto [fBelow, fAbove] = dist_.Cdf_with(*scratch_.Partner, c_);
            if (trace_) trace_->CdfEvaluations += 2;
            known_.push_back({below, fBelow});
            known_.push_back({above, fAbove});
        } catch (const std::exception&) {
        }
    }

    std::optional<Extended> Known_cdf(Extended delta) const {
        const auto known = std::find_if(known_.begin(), known_.end(),
                                        [&](const KnownValue& u) { return u.Delta == delta; });
        if (known == known_.end()) return std::nullopt;
        return known->Cdf;
    }

    Extended Cdf_at(const tNon_central_t_distribution& dist) {
        if (trace_) ++trace_->CdfEvaluations;
        return dist.Cdf(c_);
    }

    tNon_central_t_distribution& dist_;
    Extended p_;
    Extended c_;
    Extended df_;
    LimitDecision decision_;
    LimitSearchTrace* trace_;
    LimitScratch& scratch_;
    SettledRange settled_;
    Extended at_ = 0.0_x;
    std::optional<Extended> distAt_;
    // Cdf(c) evaluated while preparing, kept for the steps: the pair nearest to the crossing and
    // any value within SettleMargin.
    struct KnownValue {
        Extended Delta;
        Extended Cdf;
    };
    std::vector<KnownValue> known_;
};

}  // namespace

Extended Walk_with_decisions(tNon_central_t_distribution& dist, Extended p, Extended c, Extended df,
                             LimitDecision decision, LimitSearchTrace* trace,
                             LimitScratch& scratch) {
    StepDecision compare(dist, p, c, df, decision, trace, scratch);
    return Walk(compare, trace);
}

}  // namespace norav
