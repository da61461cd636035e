#include "distrib/gamma_functions.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/extended.hpp"

namespace norav {

namespace {
constexpr std::array<Extended, 6> Lanczos = {
    76.18009172947146_x,  -86.50532032941677_x,   24.01409824083091_x,
    -1.231739572450155_x, 0.001208650973866179_x, -0.000005395239384953_x,
};
constexpr Extended LanczosScale = 2.5066282746310005_x;
constexpr Extended Tolerance = 5e-12_x;
constexpr int SeriesTerms = 100;
constexpr Extended Largest = 2147483647.0_x;
// Where it is used (x >= a + 1) the fraction takes about 0.2 sqrt(a) rounds at worst: some 10000
// for a near 2147483647, under 40 for the shapes the distributions use. A million rounds is far
// beyond any valid argument and still ends within a few milliseconds.
constexpr std::int64_t FractionRounds = 1000000;

// ln Γ(a), with ln Γ(½) computed once: the non-central t asks for P(λ, ½) (its normal tail) at
// every new non-centrality.
Extended Ln_gamma_of_shape(Extended a) {
    if (a == 0.5_x) {
        static const Extended half = Ln_gamma(0.5_x);
        return half;
    }
    return Ln_gamma(a);
}

// Common factor x^a e^-x / Γ(a) of the series and the fraction.
Extended Gamma_prefactor(Extended x, Extended a) {
    return Checked_exp(a * Checked_ln(x) - x - Ln_gamma_of_shape(a));
}
}  // namespace

Extended Ln_gamma(Extended x) {
    Extended y = x - 1.0_x;
    Extended t = y + 5.5_x;
    t = (y + 0.5_x) * Checked_ln(t) - t;
    Extended s = 1.0_x;
    for (const Extended c : Lanczos) {
        y = y + 1.0_x;
        if (y == 0.0_x) Raise_division_by_zero();
        s = s + c / y;
    }
    return Checked(Checked_ln(LanczosScale * s) + t);
}

Extended Gamma_series(Extended x, Extended a) {
    if (Nearly_equal(x, 0.0_x)) return 0.0_x;
    Extended ap = a;
    Extended sum = 1.0_x / a;
    Extended term = sum;
    int n = 1;
    do {
        ap = ap + 1.0_x;
        term = term * x / ap;
        sum = sum + term;
        n = n + 1;
    } while (!(std::fabs(sum) * Tolerance > std::fabs(term) || n > SeriesTerms));
    return Checked(Checked(sum) * Gamma_prefactor(x, a));
}

Extended Gamma_cont_fraction(Extended x, Extended a) {
    Extended g = 0.0_x;
    Extended gPrev = 1.0_x;
    Extended a0 = 1.0_x;
    Extended a1 = x;
    Extended b0 = 0.0_x;
    Extended b1 = 1.0_x;
    Extended f = 1.0_x;
    Extended n = 1.0_x;
    for (std::int64_t round = 1;; ++round) {
        if (round > FractionRounds) Check_argument(true, GammaFractionLimitMessage);
        a0 = (a1 + a0 * (n - a)) * f;
        b0 = (b1 + b0 * (n - a)) * f;
        a1 = x * a0 + n * f * a1;
        b1 = x * b0 + n * f * b1;
        Checked(a1);
        Checked(b1);
        if (a1 != 0.0_x) {
            gPrev = g;
            f = 1.0_x / a1;
            g = b1 * f;
        }
        n = n + 1.0_x;
        if (g == 0.0_x) Raise_division_by_zero();  // the convergence test divides by g
        const Extended change = std::fabs(Checked((g - gPrev) / g));
        if (change < Tolerance) break;
    }
    return Checked(Gamma_prefactor(x, a) * g);
}

Extended Incomplete_gamma(Extended x, Extended a) {
    Check_bound(ArgumentMustNotBeLess, x, 0.0_x);
    Check_argument(x > Largest, GammaArgumentTooLarge);
    Check_bound(Parameter1MustBeGreater, a, 0.0_x);
    Check_argument(a > Largest, GammaArgumentTooLarge);
    if (x < a + 1.0_x) return Gamma_series(x, a);
    return 1.0_x - Gamma_cont_fraction(x, a);
}

}  // namespace norav
