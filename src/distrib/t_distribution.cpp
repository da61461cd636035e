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
#include "numeric/power.hpp"

namespace norav {

namespace {
constexpr long double NormalLimit = 1000.0L;

// Bound of the ratio-of-uniforms region for ν >= 1:
// √(2ν) (ν-1)^((ν-1)/4) / (ν+1)^((ν+1)/4).
long double Ratio_of_uniforms_bound(long double nu) {
    const long double root = Checked_sqrt(2.0L * nu);
    try {
        const long double numerator = Real_power(nu - 1.0L, (nu - 1.0L) / 4.0L);
        const long double denominator = Real_power(nu + 1.0L, (nu + 1.0L) / 4.0L);
        if (std::isfinite(numerator) && std::isfinite(denominator)) {
            return Checked(root * numerator / denominator);
        }
    } catch (const ArithmeticError&) {
    }
    // Above about 5000 degrees of freedom each power overflows on its own while their ratio
    // stays near e^(-1/2) / √ν; it is then taken through logarithms.
    return Checked(root * Checked_exp((nu - 1.0L) / 4.0L * Checked_ln(nu - 1.0L) -
                                      (nu + 1.0L) / 4.0L * Checked_ln(nu + 1.0L)));
}
}  // namespace

tT_distribution::tT_distribution(long double nu)
    : tContinuous_distribution({{0.0L, DefaultUpper}}),
      Normal_member(0.0L, 1.0L),
      Gamma_member(nu / 2.0L, 1.0L) {
    Set_parameters(nu, 0.0L, 0.0L);
}

bool tT_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // Everything is computed before anything is stored, so a failure leaves the old state.
    const long double nu = p1;
    const long double logDensityConstant =
        Checked(Ln_gamma((nu + 1.0L) / 2.0L) - Ln_gamma(nu / 2.0L) -
                Checked_ln(nu * std::numbers::pi_v<long double>) / 2.0L);
    long double variateScale;
    if (nu >= 1.0L) {
        variateScale = Ratio_of_uniforms_bound(nu);
    } else {
        variateScale = Checked_sqrt(nu / 2.0L);
        Gamma_member.Set_parameters(nu / 2.0L, 1.0L, 0.0L);
    }
    Degrees_of_freedom = nu;
    Log_density_constant = logDensityConstant;
    Variate_scale = variateScale;
    return result;
}

long double tT_distribution::Density(long double x) const {
    if (!In_support(x)) return 0.0L;
    const long double nu = Degrees_of_freedom;
    return Checked_exp(Log_density_constant + ((nu + 1.0L) / 2.0L) * Checked_ln(nu / (nu + x * x)));
}

long double tT_distribution::Cdf(long double x) const {
    if (!In_support(x)) return tDistribution::Cdf(x);
    const long double nu = Degrees_of_freedom;
    if (nu > NormalLimit) {
        const long double g = Incomplete_gamma(x * x / 2.0L, 0.5L);
        if (x > 0.0L) return (g + 1.0L) / 2.0L;
        return (1.0L - g) / 2.0L;
    }
    const long double b = Incomplete_beta(nu / (nu + x * x), nu / 2.0L, 0.5L);
    if (x >= 0.0L) return 1.0L - b / 2.0L;
    return b / 2.0L;
}

bool tT_distribution::Mean_exists() const { return Degrees_of_freedom > 1.0L; }

bool tT_distribution::Variance_exists() const { return Degrees_of_freedom > 2.0L; }

long double tT_distribution::Mean() const {
    Check_argument(Degrees_of_freedom <= 1.0L, MeanDoesNotExist);
    return 0.0L;
}

long double tT_distribution::Variance() const {
    Check_argument(Degrees_of_freedom <= 2.0L, VarianceDoesNotExist);
    return Degrees_of_freedom / (Degrees_of_freedom - 2.0L);
}

long double tT_distribution::Random_value() {
    const long double nu = Degrees_of_freedom;
    if (nu == 1.0L || nu == 3.0L) {
        long double u;
        long double v;
        do {
            u = 2.0L * Uniform_random() - 1.0L;
            v = 2.0L * Uniform_random() - 1.0L;
        } while (u * u + v * v > 1.0L);
        if (nu == 1.0L) return Checked(v / u);
        return Checked(std::sqrt(3.0L) * v / (u + 1.0L));
    }
    if (nu > 1.0L) {
        for (;;) {
            const long double u = Uniform_random();
            const long double v = (2.0L * Uniform_random() - 1.0L) * Variate_scale;
            const long double x = v / u;
            if (nu * (Real_power(u, -4.0L / (nu + 1.0L)) - 1.0L) >= x * x) return x;
        }
    }
    const long double z = Normal_member.Random_value();
    const long double g = Gamma_member.Random_value();
    return Checked(z * Variate_scale / Checked_sqrt(g));
}

}  // namespace norav
