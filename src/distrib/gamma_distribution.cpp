#include "distrib/gamma_distribution.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/uniform_random.hpp"
#include "numeric/power.hpp"

namespace norav {

namespace {
constexpr long double NormalApproximationShape = 500.0L;

// Ends of the v-range of the ratio-of-uniforms region of the density shifted by its mode α - 1,
// for α > 1 (the first negative, the second positive).
void Ratio_of_uniforms_range(long double shape, long double& lower, long double& upper) {
    const long double s = Checked_sqrt(2.0L * shape - 1.0L);
    const long double lnMode = Checked_ln(shape - 1.0L);
    // For α within about 5e-10 of 1 the distance α - s rounds to 0; the power term
    // (α - 1) ln((α - s)/(α - 1)) then tends to minus infinity and the end of the range to its
    // limit 0, which is taken directly instead of failing on ln 0.
    const long double gap = shape - s;
    const long double lowerRoot =
        gap > 0.0L
            ? Checked_sqrt(Checked_exp((shape - 1.0L) * (Checked_ln(gap) - lnMode) + s - 1.0L))
            : 0.0L;
    lower = (1.0L - s) * lowerRoot;
    upper = (1.0L + s) *
            Checked_sqrt(Checked_exp((shape - 1.0L) * (Checked_ln(shape + s) - lnMode) - s - 1.0L));
}
}  // namespace

tGamma_distribution::tGamma_distribution(long double shape, long double rate)
    : tContinuous_distribution({{0.0L, DefaultUpper}, {0.0L, DefaultUpper}}) {
    Set_parameters(shape, rate, 0.0L);
}

bool tGamma_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // Everything is computed before anything is stored, so a failure leaves the old state.
    const long double logDensityConstant = Checked(p1 * Checked_ln(p2) - Ln_gamma(p1));
    long double const_1 = Variate_const_1;
    long double const_2 = Variate_const_2;
    if (p1 > 1.0L) {
        Ratio_of_uniforms_range(p1, const_1, const_2);
    } else if (p1 < 1.0L) {
        const long double e = std::exp(1.0L);
        const_1 = (e + p1) / e;
        const_2 = Checked(1.0L / p1);
    }
    Shape = p1;
    Rate = p2;
    Log_density_constant = logDensityConstant;
    Support_lower = 0.0L;
    Support_upper = DefaultUpper;
    Variate_const_1 = const_1;
    Variate_const_2 = const_2;
    return result;
}

bool tGamma_distribution::In_support(long double x) const {
    if (Shape >= 1.0L) return tDistribution::In_support(x);
    return tDistribution::In_support(x) && x > Support_lower;
}

long double tGamma_distribution::Density(long double x) const {
    if (In_support(x) && x > 0.0L) {
        return Checked_exp(Checked_ln(x) * (Shape - 1.0L) + Log_density_constant - Rate * x);
    }
    if (Nearly_equal(Shape, 1.0L) && x == 0.0L) return Rate;
    return 0.0L;
}

long double tGamma_distribution::Cdf(long double x) const {
    if (!In_support(x)) {
        if (x <= Support_lower) return 0.0L;
        return 1.0L;  // above the support
    }
    if (Shape <= NormalApproximationShape) return Incomplete_gamma(x * Rate, Shape);
    // Wilson-Hilferty: the cube root of a gamma variate is nearly normal.
    const long double y = Real_power(x * Rate / Shape, 1.0L / 3.0L);
    const long double z = y - 1.0L + 1.0L / (9.0L * Shape);
    const long double p = Incomplete_gamma(Checked(z * z * 4.5L * Shape), 0.5L);
    if (z >= 0.0L) return (1.0L + p) / 2.0L;
    return (1.0L - p) / 2.0L;
}

long double tGamma_distribution::Mean() const { return Shape / Rate; }

long double tGamma_distribution::Variance() const { return Checked(Shape / (Rate * Rate)); }

long double tGamma_distribution::Random_value() {
    long double y = 0.0L;
    if (Shape == 1.0L) {
        y = -std::log(Uniform_random());
    } else if (Shape > 1.0L) {
        const long double shift = Shape - 1.0L;
        for (;;) {
            const long double u = Uniform_random();
            const long double v =
                Variate_const_1 + Uniform_random() * (Variate_const_2 - Variate_const_1);
            const long double x = v / u;
            y = x + Shape - 1.0L;
            const long double q = x * x;
            const long double r = -2.0L * u * u + 8.0L * u - 6.0L;
            bool accept;
            bool reject;
            if (x >= 0.0L) {
                accept = -q * (x + y) >= r * (y * y);
                reject = -u * q <= (2.0L * u * u - 2.0L) * y;
            } else {
                accept = -q >= r * y;
                reject = -u * q <= (2.0L * u * u - 2.0L) * shift;
            }
            if (accept) break;
            if (reject || y <= 0.0L) continue;
            if (2.0L * std::log(u) + x <= shift * Checked_ln(1.0L + x / shift)) break;
        }
    } else {
        const long double b = Variate_const_1;
        for (;;) {
            const long double u1 = Uniform_random();
            const long double p = b * u1;
            const long double u2 = Uniform_random();
            if (p <= 1.0L) {
                y = Real_power(p, Variate_const_2);
                if (std::log(u2) <= -y) break;
            } else {
                y = -Checked_ln((b - p) * Variate_const_2);
                if (u2 <= Real_power(y, Shape - 1.0L)) break;
            }
        }
    }
    return y / Rate;
}

}  // namespace norav
