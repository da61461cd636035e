#include "distrib/non_central_t_distribution.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_numbers.hpp"

namespace norav {

tNon_central_t_distribution::tNon_central_t_distribution(long double nu, long double delta)
    : tContinuous_distribution({{0.0L, DefaultUpper}, {DefaultLower, DefaultUpper}}),
      Central_t(nu) {
    Set_parameters(nu, delta, 0.0L);
}

bool tNon_central_t_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // The central member first: should it fail, nothing of this object has changed yet.
    Central_t.Set_parameters(p1, 0.0L, 0.0L);
    Degrees_of_freedom = p1;
    Noncentrality = p2;
    Series.Reset(p1, std::fabs(p2));
    return result;
}

long double tNon_central_t_distribution::Density(long double x) const {
    if (Nearly_equal(0.0L, Noncentrality)) return Central_t.Density(x);
    if (!In_support(x)) return 0.0L;
    // The density at x for δ equals the density at -x for -δ.
    return Series.Density_sum(Noncentrality < 0.0L ? -x : x);
}

long double tNon_central_t_distribution::Cdf(long double x) const {
    if (Nearly_equal(Noncentrality, 0.0L)) return Central_t.Cdf(x);
    if (!In_support(x)) return tDistribution::Cdf(x);
    if (Noncentrality < 0.0L) return 1.0L - Series.Cdf_sum(-x);
    return Series.Cdf_sum(x);
}

bool tNon_central_t_distribution::Mean_exists() const { return Degrees_of_freedom > 1.0L; }

bool tNon_central_t_distribution::Variance_exists() const { return Degrees_of_freedom > 2.0L; }

long double tNon_central_t_distribution::Mean() const {
    const long double nu = Degrees_of_freedom;
    Check_argument(nu <= 1.0L, MeanDoesNotExist);
    return Checked(Noncentrality * Checked_sqrt(nu / 2.0L) *
                   Checked_exp(Ln_gamma((nu - 1.0L) / 2.0L) - Ln_gamma(nu / 2.0L)));
}

long double tNon_central_t_distribution::Variance() const {
    const long double nu = Degrees_of_freedom;
    Check_argument(nu <= 2.0L, VarianceDoesNotExist);
    const long double mean = Mean();
    return Checked((1.0L + Noncentrality * Noncentrality) * nu / (nu - 2.0L) - mean * mean);
}

}  // namespace norav
