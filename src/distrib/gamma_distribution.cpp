#include "distrib/gamma_distribution.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/uniform_random.hpp"
#include "numeric/extended.hpp"
#include "numeric/power.hpp"

namespace norav {

namespace {
constexpr Extended NormalApproximationShape = 500.0_x;

// Ends of the v-range of the ratio-of-uniforms region of the density shifted by its mode α - 1,
// for α > 1 (the first negative, the second positive).
void Ratio_of_uniforms_range(Extended shape, Extended& lower, Extended& upper) {
    const Extended s = Checked_sqrt(2.0_x * shape - 1.0_x);
    const Extended lnMode = Checked_ln(shape - 1.0_x);
    // For α within about 5e-10 of 1 the distance α - s rounds to 0; the power term
    // (α - 1) ln((α - s)/(α - 1)) then tends to minus infinity and the end of the range to its
    // limit 0, which is taken directly instead of failing on ln 0.
    const Extended gap = shape - s;
    const Extended lowerRoot =
        gap > 0.0_x
            ? Checked_sqrt(Checked_exp((shape - 1.0_x) * (Checked_ln(gap) - lnMode) + s - 1.0_x))
            : 0.0_x;
    lower = (1.0_x - s) * lowerRoot;
    upper =
        (1.0_x + s) *
        Checked_sqrt(Checked_exp((shape - 1.0_x) * (Checked_ln(shape + s) - lnMode) - s - 1.0_x));
}
}  // namespace

tGamma_distribution::tGamma_distribution(Extended shape, Extended rate)
    : tContinuous_distribution({{0.0_x, DefaultUpper}, {0.0_x, DefaultUpper}}) {
    Set_parameters(shape, rate, 0.0_x);
}

bool tGamma_distribution::Set_parameters(Extended p1, Extended p2, Extended p3) {
    const bool result = tDistribution::Set_parameters(p1, p2, p3);
    // Everything is computed before anything is stored, so a failure leaves the old state.
    const Extended logDensityConstant = Checked(p1 * Checked_ln(p2) - Ln_gamma(p1));
    Extended const_1 = Variate_const_1;
    Extended const_2 = Variate_const_2;
    if (p1 > 1.0_x) {
        Ratio_of_uniforms_range(p1, const_1, const_2);
    } else if (p1 < 1.0_x) {
        const Extended e = std::exp(1.0_x);
        const_1 = (e + p1) / e;
        const_2 = Checked(1.0_x / p1);
    }
    Shape = p1;
    Rate = p2;
    Log_density_constant = logDensityConstant;
    Support_lower = 0.0_x;
    Support_upper = DefaultUpper;
    Variate_const_1 = const_1;
    Variate_const_2 = const_2;
    return result;
}

bool tGamma_distribution::In_support(Extended x) const {
    if (Shape >= 1.0_x) return tDistribution::In_support(x);
    return tDistribution::In_support(x) && x > Support_lower;
}

Extended tGamma_distribution::Density(Extended x) const {
    if (In_support(x) && x > 0.0_x) {
        return Checked_exp(Checked_ln(x) * (Shape - 1.0_x) + Log_density_constant - Rate * x);
    }
    if (Nearly_equal(Shape, 1.0_x) && x == 0.0_x) return Rate;
    return 0.0_x;
}

Extended tGamma_distribution::Cdf(Extended x) const {
    if (!In_support(x)) {
        if (x <= Support_lower) return 0.0_x;
        return 1.0_x;  // above the support
    }
    if (Shape <= NormalApproximationShape) return Incomplete_gamma(x * Rate, Shape);
    // Wilson-Hilferty: the cube root of a gamma variate is nearly normal.
    const Extended y = Real_power(x * Rate / Shape, 1.0_x / 3.0_x);
    const Extended z = y - 1.0_x + 1.0_x / (9.0_x * Shape);
    const Extended p = Incomplete_gamma(Checked(z * z * 4.5_x * Shape), 0.5_x);
    if (z >= 0.0_x) return (1.0_x + p) / 2.0_x;
    return (1.0_x - p) / 2.0_x;
}

Extended tGamma_distribution::Mean() const { return Shape / Rate; }

Extended tGamma_distribution::Variance() const { return Checked(Shape / (Rate * Rate)); }

Extended tGamma_distribution::Random_value() {
    Extended y = 0.0_x;
    if (Shape == 1.0_x) {
        y = -std::log(Uniform_random());
    } else if (Shape > 1.0_x) {
        const Extended shift = Shape - 1.0_x;
        for (;;) {
            const Extended u = Uniform_random();
            const Extended v =
                Variate_const_1 + Uniform_random() * (Variate_const_2 - Variate_const_1);
            const Extended x = v / u;
            y = x + Shape - 1.0_x;
            const Extended q = x * x;
            const Extended r = -2.0_x * u * u + 8.0_x * u - 6.0_x;
            bool accept;
            bool reject;
            if (x >= 0.0_x) {
                accept = -q * (x + y) >= r * (y * y);
                reject = -u * q <= (2.0_x * u * u - 2.0_x) * y;
            } else {
                accept = -q >= r * y;
                reject = -u * q <= (2.0_x * u * u - 2.0_x) * shift;
            }
            if (accept) break;
            if (reject || y <= 0.0_x) continue;
            if (2.0_x * std::log(u) + x <= shift * Checked_ln(1.0_x + x / shift)) break;
        }
    } else {
        const Extended b = Variate_const_1;
        for (;;) {
            const Extended u1 = Uniform_random();
            const Extended p = b * u1;
            const Extended u2 = Uniform_random();
            if (p <= 1.0_x) {
                y = Real_power(p, Variate_const_2);
                if (std::log(u2) <= -y) break;
            } else {
                y = -Checked_ln((b - p) * Variate_const_2);
                if (u2 <= Real_power(y, Shape - 1.0_x)) break;
            }
        }
    }
    return y / Rate;
}

}  // namespace norav
