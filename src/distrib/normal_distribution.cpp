#include "distrib/normal_distribution.hpp"

#include <cmath>

#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/uniform_random.hpp"

namespace norav {

namespace {
constexpr long double TwoPi = 6.283185307179586477L;
}  // namespace

tNormal_distribution::tNormal_distribution(long double mu, long double sigma_squared)
    : tContinuous_distribution({{DefaultLower, DefaultUpper}, {0.0L, DefaultUpper}}) {
    Set_parameters(mu, sigma_squared, 0.0L);
}

bool tNormal_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // Everything is computed before anything is stored, so a failure leaves the old state.
    const long double sigma = Checked_sqrt(p2);
    const long double logDensityConstant = -(Checked_ln(TwoPi) + Checked_ln(p2)) / 2.0L;
    const long double variateScale = Checked_sqrt(2.0L / std::exp(1.0L));
    Mu = p1;
    Sigma_squared = p2;
    Sigma = sigma;
    Log_density_constant = logDensityConstant;
    Variate_scale = variateScale;
    return result;
}

long double tNormal_distribution::Density(long double x) const {
    if (!In_support(x)) return 0.0L;
    const long double dx = x - Mu;
    return Checked_exp(Log_density_constant - dx * dx / (2.0L * Sigma_squared));
}

long double tNormal_distribution::Cdf(long double x) const {
    if (!In_support(x)) return tDistribution::Cdf(x);
    const long double z = Checked((x - Mu) / Sigma);
    const long double p = Incomplete_gamma(z * z * 0.5L, 0.5L);
    if (z >= 0.0L) return p * 0.5L + 0.5L;
    return 0.5L - p * 0.5L;
}

long double tNormal_distribution::Mean() const { return Mu; }

long double tNormal_distribution::Variance() const { return Sigma_squared; }

long double tNormal_distribution::Random_value() {
    for (;;) {
        const long double u = Uniform_random();
        const long double v = (2.0L * Uniform_random() - 1.0L) * Variate_scale;
        const long double x = v / u;
        const long double q = x * x;
        if (q <= 2.0L * u * u + (6.0L - 8.0L * u)) return x * Sigma + Mu;
        if (q >= 2.0L / u - 2.0L * u) continue;
        if (q <= -4.0L * std::log(u)) return x * Sigma + Mu;
    }
}

}  // namespace norav
