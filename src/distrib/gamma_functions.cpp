#include "distrib/gamma_functions.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/message_texts.hpp"

namespace norav {

namespace {
constexpr std::array<long double, 6> Lanczos = {
    76.18009172947146L,  -86.50532032941677L,   24.01409824083091L,
    -1.231739572450155L, 0.001208650973866179L, -0.000005395239384953L,
};
constexpr long double LanczosScale = 2.5066282746310005L;
constexpr long double Tolerance = 5e-12L;
constexpr int SeriesTerms = 100;
constexpr long double Largest = 2147483647.0L;
// Where it is used (x >= a + 1) the fraction takes about 0.2 sqrt(a) rounds at worst: some 10000
// for a near 2147483647, under 40 for the shapes the distributions use. A million rounds is far
// beyond any valid argument and still ends within a few milliseconds.
constexpr std::int64_t FractionRounds = 1000000;

// Common factor x^a e^-x / Γ(a) of the series and the fraction.
long double Gamma_prefactor(long double x, long double a) {
    return Checked_exp(a * Checked_ln(x) - x - Ln_gamma(a));
}
}  // namespace

long double Ln_gamma(long double x) {
    long double y = x - 1.0L;
    long double t = y + 5.5L;
    t = (y + 0.5L) * Checked_ln(t) - t;
    long double s = 1.0L;
    for (const long double c : Lanczos) {
        y = y + 1.0L;
        if (y == 0.0L) Raise_division_by_zero();
        s = s + c / y;
    }
    return Checked(Checked_ln(LanczosScale * s) + t);
}

long double Gamma_series(long double x, long double a) {
    if (Nearly_equal(x, 0.0L)) return 0.0L;
    long double ap = a;
    long double sum = 1.0L / a;
    long double term = sum;
    int n = 1;
    do {
        ap = ap + 1.0L;
        term = term * x / ap;
        sum = sum + term;
        n = n + 1;
    } while (!(std::fabs(sum) * Tolerance > std::fabs(term) || n > SeriesTerms));
    return Checked(Checked(sum) * Gamma_prefactor(x, a));
}

long double Gamma_cont_fraction(long double x, long double a) {
    long double g = 0.0L;
    long double gPrev = 1.0L;
    long double a0 = 1.0L;
    long double a1 = x;
    long double b0 = 0.0L;
    long double b1 = 1.0L;
    long double f = 1.0L;
    long double n = 1.0L;
    for (std::int64_t round = 1;; ++round) {
        if (round > FractionRounds) Check_argument(true, GammaFractionLimitMessage);
        a0 = (a1 + a0 * (n - a)) * f;
        b0 = (b1 + b0 * (n - a)) * f;
        a1 = x * a0 + n * f * a1;
        b1 = x * b0 + n * f * b1;
        Checked(a1);
        Checked(b1);
        if (a1 != 0.0L) {
            gPrev = g;
            f = 1.0L / a1;
            g = b1 * f;
        }
        n = n + 1.0L;
        if (g == 0.0L) Raise_division_by_zero();  // the convergence test divides by g
        const long double change = std::fabs(Checked((g - gPrev) / g));
        if (change < Tolerance) break;
    }
    return Checked(Gamma_prefactor(x, a) * g);
}

long double Incomplete_gamma(long double x, long double a) {
    Check_bound(ArgumentMustNotBeLess, x, 0.0L);
    Check_argument(x > Largest, GammaArgumentTooLarge);
    Check_bound(Parameter1MustBeGreater, a, 0.0L);
    Check_argument(a > Largest, GammaArgumentTooLarge);
    if (x < a + 1.0L) return Gamma_series(x, a);
    return 1.0L - Gamma_cont_fraction(x, a);
}

}  // namespace norav
