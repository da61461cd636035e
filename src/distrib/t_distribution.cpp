/*
 * Computes the density, distribution function, moments and random values of Student's t, choosing
 * the method by the size of ν. Set_parameters prepares the log constant for Density and a
 * Variate_scale that is a region bound for ν >= 1 but a plain factor below it. Random_value relies
 * on the same split, so the two must change together.
 */
#include "distrib/t_distribution.hpp"

#include <cmath>
#include <numbers>

#include "distrib/argument_checks.hpp"
#include "distrib/beta_functions.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_numbers.hpp"
#include "distrib/uniform_random.hpp"
#include "numeric/arithmetic_error.hpp"
#include "numeric/extended.hpp"
#include "numeric/power.hpp"

namespace norav {

namespace {
constexpr Extended NormalLimit = 1000.0_x;

// Bound of the ratio-of-uniforms region for ν >= 1:
// √(2ν) (ν-1)^((ν-1)/4) / (ν+1)^((ν+1)/4).
Extended Ratio_of_uniforms_bound(Extended nu) {
    // For ν = 2 this gives 2 · 1 / 3^(3/4), about 0.877; as ν grows the bound nears √(2/e), the
    // scale of the normal sampler.
    const Extended root = Checked_sqrt(2.0_x * nu);
    try {
        const Extended numerator = Real_power(nu - 1.0_x, (nu - 1.0_x) / 4.0_x);
        const Extended denominator = Real_power(nu + 1.0_x, (nu + 1.0_x) / 4.0_x);
        if (std::isfinite(numerator) && std::isfinite(denominator)) {
            return Checked(root * numerator / denominator);
        }
    } catch (const ArithmeticError&) {
    }
    // Above about 5000 degrees of freedom each power overflows on its own while their ratio
    // stays near e^(-1/2) / √ν; it is then taken through logarithms.
    return Checked(root * Checked_exp((nu - 1.0_x) / 4.0_x * Checked_ln(nu - 1.0_x) -
                                      (nu + 1.0_x) / 4.0_x * Checked_ln(nu + 1.0_x)));
}
}  // namespace

tT_distribution::tT_distribution(Extended nu)
    : tContinuous_distribution({{0.0_x, DefaultUpper}}),
      Normal_member(0.0_x, 1.0_x),
      Gamma_member(nu / 2.0_x, 1.0_x) {
    Set_parameters(nu, 0.0_x, 0.0_x);
}

bool tT_distribution::Set_parameters(Extended p1, Extended p2, Extended p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // Everything is computed before anything is stored, so a failure leaves the old state.
    const Extended nu = p1;
    const Extended logDensityConstant =
        Checked(Ln_gamma((nu + 1.0_x) / 2.0_x) - Ln_gamma(nu / 2.0_x) -
                Checked_ln(nu * std::numbers::pi_v<Extended>) / 2.0_x);
    Extended variateScale;
    if (nu >= 1.0_x) {
        variateScale = Ratio_of_uniforms_bound(nu);
    } else {
        // Twice a gamma value of shape ν/2 is chi-square with ν degrees, so z / √(2g/ν) becomes z
        // · √(ν/2) / √g.
        variateScale = Checked_sqrt(nu / 2.0_x);
        // This call may throw, so it comes before the stores below. For ν >= 1 the member keeps
        // its earlier shape, which Random_value then never uses.
        Gamma_member.Set_parameters(nu / 2.0_x, 1.0_x, 0.0_x);
    }
    Degrees_of_freedom = nu;
    Log_density_constant = logDensityConstant;
    Variate_scale = variateScale;
    return result;
}

Extended tT_distribution::Density(Extended x) const {
    if (!In_support(x)) return 0.0_x;
    const Extended nu = Degrees_of_freedom;
    // The power (1 + x²/ν)^(-(ν+1)/2) is taken through its logarithm. For ν = 1 and x = 1 the
    // result is 1/π · 1/2, about 0.159.
    return Checked_exp(Log_density_constant +
                       ((nu + 1.0_x) / 2.0_x) * Checked_ln(nu / (nu + x * x)));
}

Extended tT_distribution::Cdf(Extended x) const {
    if (!In_support(x)) return tDistribution::Cdf(x);
    const Extended nu = Degrees_of_freedom;
    if (nu > NormalLimit) {
        const Extended g = Incomplete_gamma(x * x / 2.0_x, 0.5_x);
        if (x > 0.0_x) return (g + 1.0_x) / 2.0_x;
        return (1.0_x - g) / 2.0_x;
    }
    // This is the probability of both tails beyond |x|. For ν = 1 and x = 1 it is 0.5, giving
    // 0.75, and x = -1 gives 0.25.
    const Extended b = Incomplete_beta(nu / (nu + x * x), nu / 2.0_x, 0.5_x);
    if (x >= 0.0_x) return 1.0_x - b / 2.0_x;
    return b / 2.0_x;
}

bool tT_distribution::Mean_exists() const { return Degrees_of_freedom > 1.0_x; }

bool tT_distribution::Variance_exists() const { return Degrees_of_freedom > 2.0_x; }

Extended tT_distribution::Mean() const {
    Check_argument(Degrees_of_freedom <= 1.0_x, MeanDoesNotExist);
    return 0.0_x;
}

Extended tT_distribution::Variance() const {
    Check_argument(Degrees_of_freedom <= 2.0_x, VarianceDoesNotExist);
    return Degrees_of_freedom / (Degrees_of_freedom - 2.0_x);
}

Extended tT_distribution::Random_value() {
    const Extended nu = Degrees_of_freedom;
    if (nu == 1.0_x || nu == 3.0_x) {
        Extended u;
        Extended v;
        // Points outside the unit circle are redrawn, since the quotients below need a point
        // uniform over the disc; about 79 in 100 pass.
        do {
            u = 2.0_x * Uniform_random() - 1.0_x;
            v = 2.0_x * Uniform_random() - 1.0_x;
        } while (u * u + v * v > 1.0_x);
        if (nu == 1.0_x) return Checked(v / u);
        return Checked(std::sqrt(3.0_x) * v / (u + 1.0_x));
    }
    if (nu > 1.0_x) {
        for (;;) {
            const Extended u = Uniform_random();
            const Extended v = (2.0_x * Uniform_random() - 1.0_x) * Variate_scale;
            const Extended x = v / u;
            // This is u² <= (1 + x²/ν)^(-(ν+1)/2) solved for x². With ν = 7 and u = 0.25 the power
            // is 2, so x² may reach 7.
            if (nu * (Real_power(u, -4.0_x / (nu + 1.0_x)) - 1.0_x) >= x * x) return x;
        }
    }
    const Extended z = Normal_member.Random_value();
    const Extended g = Gamma_member.Random_value();
    return Checked(z * Variate_scale / Checked_sqrt(g));
}

}  // namespace norav
