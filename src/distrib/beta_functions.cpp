#include "distrib/beta_functions.hpp"

#include <cmath>
#include <cstdint>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/arithmetic_error.hpp"

namespace norav {

namespace {
constexpr long double Tolerance = 5e-12L;
// Where it is used (x below (a + 1) / (a + b + 2)) the fraction takes at most about 6000 rounds
// for shapes up to 2147483647 and under 100 for shapes below 1000. A million rounds is far
// beyond any valid argument and still ends within a few milliseconds.
constexpr std::int64_t FractionRounds = 1000000;

// Steps 2 and 3 of the incomplete beta function; every arithmetic failure raises.
long double Beta_body(long double x, long double a, long double b, const tBeta_log_gammas& lg) {
    const long double bt =
        Checked_exp(lg.Of_sum + a * Checked_ln(x) + b * Checked_ln(1.0L - x) - lg.Of_a - lg.Of_b);
    const long double split = Checked((a + 1.0L) / Checked(a + b + 2.0L));
    if (x < split) return Checked(bt * Beta_cont_fraction(x, a, b) / a);
    return Checked(1.0L - bt * Beta_cont_fraction(1.0L - x, b, a) / b);
}
}  // namespace

tBeta_log_gammas Beta_log_gammas(long double a, long double b) {
    return {Ln_gamma(a + b), Ln_gamma(a), Ln_gamma(b)};
}

long double Beta_cont_fraction(long double x, long double a, long double b) {
    const long double s = a + b;
    const long double sPlus = a + 1.0L;
    const long double sMinus = a - 1.0L;
    long double am = 1.0L;
    long double bm = 1.0L;
    long double az = 1.0L;
    long double bz = 1.0L - s * x / sPlus;
    long double m = 1.0L;
    for (std::int64_t round = 1;; ++round) {
        if (round > FractionRounds) Check_argument(true, BetaFractionLimitMessage);
        const long double e = 2.0L * m;
        long double d = m * (b - m) * x / ((sMinus + e) * (a + e));
        const long double ap = az + d * am;
        const long double bp = bz + d * bm;
        d = -(a + m) * (s + m) * x / ((sPlus + e) * (a + e));
        const long double app = ap + d * az;
        const long double bpp = bp + d * bz;
        const long double aOld = az;
        Checked(bpp);
        if (bpp == 0.0L) Raise_division_by_zero();
        am = Checked(ap / bpp);
        bm = Checked(bp / bpp);
        az = Checked(app / bpp);
        bz = 1.0L;
        m = m + 1.0L;
        if (std::fabs(az - aOld) < Tolerance * std::fabs(az)) break;
    }
    return az;
}

long double Incomplete_beta(long double x, long double a, long double b) {
    if (std::isnan(x)) Raise_invalid_operation();
    if (x <= 0.0L) return 0.0L;
    if (x >= 1.0L) return 1.0L;
    try {
        return Beta_body(x, a, b, Beta_log_gammas(a, b));
    } catch (const ArithmeticError&) {
        return 1.0L;
    }
}

long double Incomplete_beta(long double x, long double a, long double b,
                            const tBeta_log_gammas& log_gammas) {
    if (std::isnan(x)) Raise_invalid_operation();
    if (x <= 0.0L) return 0.0L;
    if (x >= 1.0L) return 1.0L;
    try {
        return Beta_body(x, a, b, log_gammas);
    } catch (const ArithmeticError&) {
        return 1.0L;
    }
}

}  // namespace norav
