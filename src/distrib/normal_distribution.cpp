/*
 * Evaluates, integrates and samples a normal distribution from constants that Set_parameters
 * derives once. The constructor goes through the same routine, so both routes derive them alike.
 * Density and Cdf only read this state, while Random_value also advances the program-wide
 * generator.
 */
#include "distrib/normal_distribution.hpp"

#include <cmath>

#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/uniform_random.hpp"
#include "numeric/extended.hpp"

namespace norav {

namespace {
constexpr Extended TwoPi = 6.283185307179586477_x;
}  // namespace

tNormal_distribution::tNormal_distribution(Extended mu, Extended sigma_squared)
    : tContinuous_distribution({{DefaultLower, DefaultUpper}, {0.0_x, DefaultUpper}}) {
    Set_parameters(mu, sigma_squared, 0.0_x);
}

bool tNormal_distribution::Set_parameters(Extended p1, Extended p2, Extended p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // Everything is computed before anything is stored, so a failure leaves the old state.
    const Extended sigma = Checked_sqrt(p2);
    // For σ² = 1 this is about -0.9189; Density adds its exponent to it before the single
    // exponential.
    const Extended logDensityConstant = -(Checked_ln(TwoPi) + Checked_ln(p2)) / 2.0_x;
    const Extended variateScale = Checked_sqrt(2.0_x / std::exp(1.0_x));
    Mu = p1;
    Sigma_squared = p2;
    Sigma = sigma;
    Log_density_constant = logDensityConstant;
    Variate_scale = variateScale;
    return result;
}

Extended tNormal_distribution::Density(Extended x) const {
    if (!In_support(x)) return 0.0_x;
    const Extended dx = x - Mu;
    return Checked_exp(Log_density_constant - dx * dx / (2.0_x * Sigma_squared));
}

Extended tNormal_distribution::Cdf(Extended x) const {
    if (!In_support(x)) return tDistribution::Cdf(x);
    const Extended z = Checked((x - Mu) / Sigma);
    // The probability of lying within |z| of the mean, half of which goes on either side of 0.5: z
    // = 1 gives about 0.6827, hence 0.8413, and z = -1 gives 0.1587.
    const Extended p = Incomplete_gamma(z * z * 0.5_x, 0.5_x);
    if (z >= 0.0_x) return p * 0.5_x + 0.5_x;
    return 0.5_x - p * 0.5_x;
}

Extended tNormal_distribution::Mean() const { return Mu; }

Extended tNormal_distribution::Variance() const { return Sigma_squared; }

Extended tNormal_distribution::Random_value() {
    for (;;) {
        const Extended u = Uniform_random();
        const Extended v = (2.0_x * Uniform_random() - 1.0_x) * Variate_scale;
        const Extended x = v / u;
        const Extended q = x * x;
        // The exact test is x² <= -4 ln u. This bound lies below that curve and the next one above
        // it: at u = 0.5 they are 2.5 and 3 around 2.77.
        if (q <= 2.0_x * u * u + (6.0_x - 8.0_x * u)) return x * Sigma + Mu;
        if (q >= 2.0_x / u - 2.0_x * u) continue;
        if (q <= -4.0_x * std::log(u)) return x * Sigma + Mu;
    }
}

}  // namespace norav
