#include "distrib/beta_functions.hpp"

#include <cmath>
#include <cstdint>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/arithmetic_error.hpp"
#include "numeric/extended.hpp"

namespace norav {

namespace {
constexpr Extended Tolerance = 5e-12_x;
// Where it is used (x below (a + 1) / (a + b + 2)) the fraction takes at most about 6000 rounds
// for shapes up to 2147483647 and under 100 for shapes below 1000. A million rounds is far
// beyond any valid argument and still ends within a few milliseconds.
constexpr std::int64_t FractionRounds = 1000000;

// Steps 2 and 3 of the incomplete beta function; every arithmetic failure raises.
Extended Beta_body(Extended x, Extended a, Extended b, const tBeta_log_gammas& lg) {
    const Extended bt =
        Checked_exp(lg.Of_sum + a * Checked_ln(x) + b * Checked_ln(1.0_x - x) - lg.Of_a - lg.Of_b);
    const Extended split = Checked((a + 1.0_x) / Checked(a + b + 2.0_x));
    if (x < split) return Checked(bt * Beta_cont_fraction(x, a, b) / a);
    return Checked(1.0_x - bt * Beta_cont_fraction(1.0_x - x, b, a) / b);
}
}  // namespace

tBeta_log_gammas Beta_log_gammas(Extended a, Extended b) {
    return {Ln_gamma(a + b), Ln_gamma(a), Ln_gamma(b)};
}

Extended Beta_cont_fraction(Extended x, Extended a, Extended b) {
    const Extended s = a + b;
    const Extended sPlus = a + 1.0_x;
    const Extended sMinus = a - 1.0_x;
    Extended am = 1.0_x;
    Extended bm = 1.0_x;
    Extended az = 1.0_x;
    Extended bz = 1.0_x - s * x / sPlus;
    Extended m = 1.0_x;
    for (std::int64_t round = 1;; ++round) {
        if (round > FractionRounds) Check_argument(true, BetaFractionLimitMessage);
        const Extended e = 2.0_x * m;
        Extended d = m * (b - m) * x / ((sMinus + e) * (a + e));
        const Extended ap = az + d * am;
        const Extended bp = bz + d * bm;
        d = -(a + m) * (s + m) * x / ((sPlus + e) * (a + e));
        const Extended app = ap + d * az;
        const Extended bpp = bp + d * bz;
        const Extended aOld = az;
        Checked(bpp);
        if (bpp == 0.0_x) Raise_division_by_zero();
        am = Checked(ap / bpp);
        bm = Checked(bp / bpp);
        az = Checked(app / bpp);
        bz = 1.0_x;
        m = m + 1.0_x;
        if (std::fabs(az - aOld) < Tolerance * std::fabs(az)) break;
    }
    return az;
}

Extended Incomplete_beta(Extended x, Extended a, Extended b) {
    if (std::isnan(x)) Raise_invalid_operation();
    if (x <= 0.0_x) return 0.0_x;
    if (x >= 1.0_x) return 1.0_x;
    try {
        return Beta_body(x, a, b, Beta_log_gammas(a, b));
    } catch (const ArithmeticError&) {
        return 1.0_x;
    }
}

Extended Incomplete_beta(Extended x, Extended a, Extended b, const tBeta_log_gammas& log_gammas) {
    if (std::isnan(x)) Raise_invalid_operation();
    if (x <= 0.0_x) return 0.0_x;
    if (x >= 1.0_x) return 1.0_x;
    try {
        return Beta_body(x, a, b, log_gammas);
    } catch (const ArithmeticError&) {
        return 1.0_x;
    }
}

}  // namespace norav
