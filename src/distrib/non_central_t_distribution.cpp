/*
 * Serves the density and distribution function of a non-central t by handing each evaluation to
 * one of two members: a central t when δ is nearly zero, a term series otherwise; the moments come
 * from closed forms. The series is given |δ|, so a negative δ is handled by reflecting x: the
 * density is read at -x, the distribution function as one minus the value at -x. Set_parameters
 * has to keep both members and the two stored parameters in step, since the evaluations read all
 * of them.
 */
#include "distrib/non_central_t_distribution.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_numbers.hpp"
#include "numeric/extended.hpp"

namespace norav {

tNon_central_t_distribution::tNon_central_t_distribution(Extended nu, Extended delta)
    : tNon_central_t_distribution(nu, delta, nullptr) {}

tNon_central_t_distribution::tNon_central_t_distribution(Extended nu, Extended delta,
                                                         SeriesScratch& scratch)
    : tNon_central_t_distribution(nu, delta, &scratch) {}

tNon_central_t_distribution::tNon_central_t_distribution(Extended nu, Extended delta,
                                                         SeriesScratch* scratch)
    : tContinuous_distribution({{0.0_x, DefaultUpper}, {DefaultLower, DefaultUpper}}),
      Central_t(nu),
      Central_t_nu(nu),
      Series(scratch) {
    // Central_t and Central_t_nu already hold nu here, so this call leaves the central member
    // alone, stores the parameters and readies the series.
    Set_parameters(nu, delta, 0.0_x);
}

bool tNon_central_t_distribution::Set_parameters(Extended p1, Extended p2, Extended p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // The central member first: should it fail, nothing of this object has changed yet.
    if (!(p1 == Central_t_nu)) {
        Central_t.Set_parameters(p1, 0.0_x, 0.0_x);
        Central_t_nu = p1;
    }
    Degrees_of_freedom = p1;
    Noncentrality = p2;
    Series.Reset(p1, std::fabs(p2));
    return result;
}

Extended tNon_central_t_distribution::Density(Extended x) const {
    if (Nearly_equal(0.0_x, Noncentrality)) return Central_t.Density(x);
    if (!In_support(x)) return 0.0_x;
    // The density at x for δ equals the density at -x for -δ.
    return Series.Density_sum(Noncentrality < 0.0_x ? -x : x);
}

Extended tNon_central_t_distribution::Cdf(Extended x) const {
    if (Nearly_equal(Noncentrality, 0.0_x)) return Central_t.Cdf(x);
    if (!In_support(x)) return tDistribution::Cdf(x);
    // With δ = -2 and x = 1 this is one minus the series for d = 2 taken at -1.
    if (Noncentrality < 0.0_x) return 1.0_x - Series.Cdf_sum(-x);
    return Series.Cdf_sum(x);
}

std::pair<Extended, Extended> tNon_central_t_distribution::Cdf_with(
    const tNon_central_t_distribution& other, Extended x) const {
    const bool series = !Nearly_equal(Noncentrality, 0.0_x) &&
                        !Nearly_equal(other.Noncentrality, 0.0_x) && In_support(x) &&
                        other.In_support(x) && Degrees_of_freedom == other.Degrees_of_freedom;
    const bool negative = Noncentrality < 0.0_x;
    // Opposite signs of δ need the series at x for one and at -x for the other, so one pass cannot
    // serve both.
    if (!series || negative != (other.Noncentrality < 0.0_x)) {
        const Extended first = Cdf(x);
        return {first, other.Cdf(x)};
    }
    if (negative) {
        const auto [a, b] = Series.Cdf_sum_with(other.Series, -x);
        return {1.0_x - a, 1.0_x - b};
    }
    return Series.Cdf_sum_with(other.Series, x);
}

bool tNon_central_t_distribution::Cdf_branches_fixed_within(Extended x, Extended halfWidth) const {
    if (!std::isfinite(x) || !std::isfinite(halfWidth)) return false;
    if (Nearly_equal(Noncentrality, 0.0_x)) return false;
    if (!In_support(x - halfWidth) || !In_support(x + halfWidth)) return false;
    return Series.Same_branches_within(Noncentrality < 0.0_x ? -x : x, halfWidth);
}

bool tNon_central_t_distribution::Mean_exists() const { return Degrees_of_freedom > 1.0_x; }

bool tNon_central_t_distribution::Variance_exists() const { return Degrees_of_freedom > 2.0_x; }

Extended tNon_central_t_distribution::Mean() const {
    const Extended nu = Degrees_of_freedom;
    Check_argument(nu <= 1.0_x, MeanDoesNotExist);
    // Subtracting the logarithms before the exponential keeps large ν in range, where the gamma
    // values themselves would overflow. For ν = 4 the factor on δ is about 1.2533.
    return Checked(Noncentrality * Checked_sqrt(nu / 2.0_x) *
                   Checked_exp(Ln_gamma((nu - 1.0_x) / 2.0_x) - Ln_gamma(nu / 2.0_x)));
}

Extended tNon_central_t_distribution::Variance() const {
    const Extended nu = Degrees_of_freedom;
    Check_argument(nu <= 2.0_x, VarianceDoesNotExist);
    const Extended mean = Mean();
    // For ν = 4 and δ = 1 this is 2 · 4/2 - 1.5708, about 2.4292.
    return Checked((1.0_x + Noncentrality * Noncentrality) * nu / (nu - 2.0_x) - mean * mean);
}

}  // namespace norav
