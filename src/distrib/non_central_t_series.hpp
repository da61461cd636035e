#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "distrib/beta_functions.hpp"
#include "distrib/series_scratch.hpp"
#include "numeric/extended.hpp"

namespace norav::detail {

// The Poisson-weighted series of incomplete beta values behind the non-central t distribution
// function and density, for ν > 0 and a non-centrality d > 0 (the distribution reflects a
// negative δ before it gets here). The series starts at the index k nearest to λ = d²/2 and is
// summed backward down to k_lo = max(0, floor(λ - 8√λ)) and then forward until the stopping
// rule holds.
//
// Everything that depends on ν and d alone (λ, k_lo, k, the ln Γ values, the Poisson weights of
// every index, Φ(-d)) is computed when first needed after Reset and kept, so that evaluating at
// another x costs two incomplete beta values (none for the density), three powers and a few
// operations per term. The operations on every value are those of the plain term-by-term
// evaluation, in the same order, so the results agree with it to the last bit.
//
// The tables of weights take their room from the scratch, when there is one, and give it back
// when the series goes (see SeriesScratch).
class tNon_central_t_series {
  public:
    explicit tNon_central_t_series(SeriesScratch* scratch)
        : cdf_backward_(scratch),
          cdf_forward_(scratch),
          density_backward_(scratch),
          density_forward_(scratch) {}

    // Forgets what was computed and takes new parameters. Cheap: nothing is evaluated here.
    void Reset(Extended nu, Extended d);

    // The distribution function for non-centrality d at x.
    Extended Cdf_sum(Extended x) const;

    // Cdf_sum(x) of this series and of other, which has the same ν, in one pass where the two
    // share their start index and lowest index: the incomplete beta values at the start index,
    // their differences and the ln Γ values of the start index depend on ν, the index and x
    // alone, so they are computed once; each series keeps its own weights and sum and stops by
    // its own rule. Every value is computed by the operations of Cdf_sum in the same order, so
    // both results are those of Cdf_sum to the last bit; where the two do not share the indices
    // (or anything fails) they are simply evaluated one after the other.
    std::pair<Extended, Extended> Cdf_sum_with(const tNon_central_t_series& other,
                                               Extended x) const;

    // The density for non-centrality d at x. Where x² is so large against ν that y = x²/(x²+ν)
    // rounds to 1 and ν < 2, the factor (1 - y)^(ν/2 - 1) has no finite value; the density
    // there is taken as 0 (its limit) instead of failing.
    Extended Density_sum(Extended x) const;

    // Whether Cdf_sum takes the same branches for every x within halfWidth of x: the window
    // holds neither 0 (where the sign of the P-terms turns) nor a point where one of the two
    // incomplete beta values at the start index changes from its continued fraction to the
    // complement of the other one. Within such a window an error of the ln Γ values scales
    // every term by the same factors at every x, so it cannot reorder two values of Cdf_sum.
    bool Same_branches_within(Extended x, Extended halfWidth) const;

    // Number of terms summed by the last Cdf_sum or Density_sum: the start index, the backward
    // pass and the forward pass.
    std::int64_t Last_term_count() const { return lastTermCount_; }

    // Forward terms allowed before giving up with EArgumentError (NoncentralSeriesLimitMessage).
    // The Poisson weights fall below the tolerance within about 8√λ terms past k and underflow
    // to zero within about 150√λ + 2000, which ends the sum; λ itself stays below about 2^31
    // (beyond it k_lo leaves the 32-bit range and the evaluation fails with ArithmeticError),
    // so no valid argument needs more than about seven million terms.
    static constexpr std::int64_t MostForwardTerms = 100000000;

  private:
    using tWeights = tSeries_weights;

    // Weights of successive indices in one direction, kept from the second pass after Clear on
    // (up to a fixed number; beyond it they are recomputed by the same recurrence on each call).
    // A single evaluation at new parameters, the common case in a search, keeps nothing; the
    // repeated evaluations of a quantile search reuse them. Either way every weight is the same
    // recurrence applied to the same values.
    class tWeight_table {
      public:
        explicit tWeight_table(SeriesScratch* scratch) : scratch_(scratch) {}
        tWeight_table(const tWeight_table&) = default;
        tWeight_table& operator=(const tWeight_table&) = default;
        tWeight_table(tWeight_table&&) noexcept = default;
        tWeight_table& operator=(tWeight_table&&) noexcept = default;
        ~tWeight_table() {
            if (scratch_ != nullptr) scratch_->Give_room(std::move(values_));
        }

        void Clear() {
            values_.clear();
            passes_ = 0;
            longestPass_ = 0;
        }
        // Called before each pass over the indices. The forward pass grows with x, so the
        // first one need not be the longest: room is made for twice the longer of it and the
        // backward pass (about 8√λ each way) at once, so that the table is not copied as it grows.
        void Start_pass(std::size_t backwardLength) {
            if (++passes_ == 2) {
                if (values_.capacity() == 0 && scratch_ != nullptr) values_ = scratch_->Take_room();
                values_.reserve(
                    std::min(2 * std::max(longestPass_, backwardLength) + 64, MostKept));
            }
        }
        // The weights of steps 1 to Kept_count() kept so far (for loops that read them alone).
        std::size_t Kept_count() const { return values_.size(); }
        const tWeights* Kept() const { return values_.data(); }
        // Records that a pass read steps 1 to `steps` through Kept().
        void Read_kept(std::size_t steps) {
            if (steps > longestPass_) longestPass_ = steps;
        }
        // Weights of step i (1-based) given those of step i - 1, from the table when present.
        template <class Step>
        tWeights Next(std::size_t i, const tWeights& previous, Step step) {
            if (i <= values_.size()) return values_[i - 1];
            const tWeights next = step(previous);
            if (passes_ >= 2 && i == values_.size() + 1 && values_.size() < MostKept) {
                values_.push_back(next);
            }
            if (i > longestPass_) longestPass_ = i;
            return next;
        }

      private:
        static constexpr std::size_t MostKept = 16384;
        SeriesScratch* scratch_;  // where the room comes from and goes back to; may be null
        std::vector<tWeights> values_;
        int passes_ = 0;
        std::size_t longestPass_ = 0;
    };

    // Index range and ln Γ values shared by both evaluations.
    struct tStart {
        Extended Lambda = 0.0_x;
        Extended B = 0.0_x;  // ν / 2
        std::int64_t K_lo = 0;
        std::int64_t K = 0;
        Extended Weight_exponent_p = 0.0_x;  // k ln λ - λ - ln Γ(k + 1)
        Extended Weight_exponent_q = 0.0_x;  // k ln λ - λ - (ln 2)/2 - ln Γ(k + 3/2)
        Extended Ln_gamma_b = 0.0_x;
        Extended Ln_gamma_k_half = 0.0_x;      // ln Γ(k + ½)
        Extended Ln_gamma_k_1 = 0.0_x;         // ln Γ(k + 1)
        Extended Ln_gamma_k_3_halves = 0.0_x;  // ln Γ(k + 3/2)
        Extended Ln_gamma_k_2 = 0.0_x;         // ln Γ(k + 2)
        Extended Ln_gamma_k_half_b = 0.0_x;    // ln Γ(k + ½ + b)
        Extended Ln_gamma_k_1_b = 0.0_x;       // ln Γ(k + 1 + b)
    };

    struct tCdf_constants {
        tWeights Start{};  // P = half the Poisson weight of k, Rem = 0.5 - P
        tBeta_log_gammas Beta_p{};
        tBeta_log_gammas Beta_q{};
        Extended Gp_factor = 0.0_x;    // Γ(k + ½ + b) / (Γ(k + 3/2) Γ(b))
        Extended Gq_factor = 0.0_x;    // Γ(k + 1 + b) / (Γ(k + 2) Γ(b))
        Extended Normal_tail = 0.0_x;  // Φ(-d)
    };

    struct tDensity_constants {
        tWeights Start{};            // full (not halved) weights of k
        Extended Dp_factor = 0.0_x;  // Γ(k + ½ + b) / (Γ(k + ½) Γ(b))
        Extended Dq_factor = 0.0_x;  // Γ(k + 1 + b) / (Γ(k + 1) Γ(b))
    };

    // The incomplete beta values of one index in the shared pass, and I_y(j + 3/2, b) of the
    // forward pass's stopping rule.
    struct tBetas {
        Extended Bp;
        Extended Bq;
        Extended Bp_next;
    };
    static constexpr std::size_t StretchLength = 64;

    const tStart& Start() const;
    // Start() for a series whose start index may be that of other: the ln Γ values are taken
    // from other when the index and ν are the same (the same function of the same arguments).
    const tStart& Start_sharing(const tStart& other, Extended otherNu) const;
    std::pair<Extended, Extended> Shared_pass(const tNon_central_t_series& other, Extended x) const;
    const tCdf_constants& Cdf_constants() const;
    // The same, taking what depends on the start index and ν alone from sameStart when given
    // (the constants of a series with the same start index and ν).
    const tCdf_constants& Cdf_constants_sharing(const tCdf_constants* sameStart) const;
    const tDensity_constants& Density_constants() const;
    Extended Density_at_zero() const;

    Extended nu_ = 1.0_x;
    Extended d_ = 1.0_x;

    mutable bool startValid_ = false;
    mutable bool cdfValid_ = false;
    mutable bool densityValid_ = false;
    mutable tStart start_;
    mutable tCdf_constants cdf_;
    mutable tDensity_constants density_;
    mutable tWeight_table cdf_backward_;
    mutable tWeight_table cdf_forward_;
    mutable tWeight_table density_backward_;
    mutable tWeight_table density_forward_;
    mutable std::int64_t lastTermCount_ = 0;
    // ln Γ(ν/2) for the ν it was computed for (none yet: NaN).
    mutable Extended lnGammaBNu_ = std::numeric_limits<Extended>::quiet_NaN();
    mutable Extended lnGammaB_ = 0.0_x;
};

}  // namespace norav::detail
