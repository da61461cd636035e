/*
 * Calls the special functions under the distributions directly: ln Γ, the incomplete gamma and
 * beta functions, and the series and continued fractions they rest on. Besides reference values it
 * fixes how they fail, which differs: Ln_gamma throws an ArithmeticError, Incomplete_gamma raises
 * a numbered argument error, Incomplete_beta turns arithmetic failures in its guarded steps into
 * 1, and Gamma_series simply stops.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "distrib/argument_checks.hpp"
#include "distrib/argument_error.hpp"
#include "distrib/beta_functions.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_texts.hpp"
#include "distrib/uniform_random.hpp"
#include "given_digits.hpp"
#include "numeric/arithmetic_error.hpp"
#include "raised.hpp"

namespace norav::tests {
namespace {

using tests::Matches_given;

using tests::Raised;
using tests::Raised_by;

TEST(LnGamma, ReferenceValues) {
    EXPECT_NEAR(static_cast<double>(Ln_gamma(1.0L)), 0.0, 1e-10);
    EXPECT_NEAR(static_cast<double>(Ln_gamma(2.0L)), 0.0, 1e-10);
    EXPECT_TRUE(Matches_given(Ln_gamma(10.0L), "12.8018274800"));
    EXPECT_NEAR(static_cast<double>(Ln_gamma(0.5L)), std::log(std::sqrt(std::numbers::pi)), 1e-10);
    // ln Γ is about 2.9e5 here, where neighbouring doubles are 5.8e-11 apart, so the difference is
    // taken in long double before the cast.
    EXPECT_NEAR(static_cast<double>(Ln_gamma(31250.5L) - std::lgamma(31250.5L)), 0.0, 1e-10);
}

TEST(LnGamma, NoFiniteValueIsAnArithmeticError) {
    EXPECT_THROW(Ln_gamma(0.0L), ArithmeticError);
    // Γ(-4.5) is negative and has no real logarithm, while 0 and -5 are poles.
    EXPECT_THROW(Ln_gamma(-4.5L), ArithmeticError);
    EXPECT_THROW(Ln_gamma(-5.0L), ArithmeticError);
}

TEST(IncompleteGamma, ReferenceValues) {
    for (const long double a : {0.5L, 1.0L, 10.0L, 500.0L})
        EXPECT_EQ(Incomplete_gamma(0.0L, a), 0.0L);
    EXPECT_TRUE(Matches_given(Incomplete_gamma(1.0L, 1.0L), "0.6321205588"));
    // x >= a + 1 takes the continued fraction.
    EXPECT_TRUE(Matches_given(Incomplete_gamma(2.0L, 0.5L), "0.9544997361"));
    EXPECT_TRUE(Matches_given(Incomplete_gamma(1.0L, 2.0L), "0.2642411177"));
}

TEST(IncompleteGamma, ChecksInOrderXThenA) {
    struct Case {
        long double x, a;
        int number;
        const char* message;
    };
    // Rows with two bad arguments fix the order: x = -1 with a = 0 reports x, and x = 3e9 with a =
    // 0 reports the size of x before the sign of a.
    const Case cases[] = {
        {-1.0L, 1.0L, 1302, "Argument must not be less than 0"},
        {-1.0L, 0.0L, 1302, "Argument must not be less than 0"},
        {3e9L, 0.0L, 1361, "Argument too large for the incomplete gamma function"},
        {1.0L, 0.0L, 1301, "Parameter 1 must be greater than 0"},
        {1.0L, -2.0L, 1301, "Parameter 1 must be greater than 0"},
        {1.0L, 3e9L, 1361, "Argument too large for the incomplete gamma function"},
    };
    for (const Case& c : cases) {
        const Raised r = Raised_by([&] { Incomplete_gamma(c.x, c.a); });
        EXPECT_EQ(r.Number, c.number);
        EXPECT_EQ(r.Message, c.message);
    }
}

TEST(GammaSeries, StopsAfterAHundredTermsWithoutError) {
    // Far from converged after 100 terms: truncated, not reported.
    const long double p = Gamma_series(5000.0L, 5000.0L);
    EXPECT_TRUE(std::isfinite(p));
    // At x = a the full value lies just above 0.5. Each term is 5000 / (5000 + n) of the one
    // before, so the hundredth is still about e⁻¹ of the first and the cut sum stays below.
    EXPECT_LT(p, 0.5L);
}

TEST(IncompleteBeta, ReferenceValuesAndEnds) {
    EXPECT_TRUE(Matches_given(Incomplete_beta(0.5L, 2.0L, 3.0L), "0.6875000000"));
    // The list includes invalid shapes because the ends are settled from x alone, whatever a and b
    // are.
    const long double shapes[][2] = {{2, 3}, {0.5L, 49}, {-1, 1}, {0, 0}};
    for (const auto& s : shapes) {
        EXPECT_EQ(Incomplete_beta(0.0L, s[0], s[1]), 0.0L);
        EXPECT_EQ(Incomplete_beta(-0.5L, s[0], s[1]), 0.0L);
        EXPECT_EQ(Incomplete_beta(1.0L, s[0], s[1]), 1.0L);
    }
    // Both sides of (a + 1) / (a + b + 2): I_x(a, b) = 1 - I_(1-x)(b, a).
    for (const long double x : {0.1L, 0.3L, 0.7L, 0.95L}) {
        // For a = 2.5 and b = 4 the switch is at 3.5 / 8.5 ≈ 0.41, so two of the x values lie on
        // each side.
        EXPECT_NEAR(static_cast<double>(Incomplete_beta(x, 2.5L, 4.0L) +
                                        Incomplete_beta(1.0L - x, 4.0L, 2.5L)),
                    1.0, 1e-15);
    }
}

TEST(IncompleteBeta, ArithmeticFailuresGiveOne) {
    EXPECT_EQ(Incomplete_beta(0.5L, 0.0L, 1.0L), 1.0L);    // ln Γ(0): division by zero
    EXPECT_EQ(Incomplete_beta(0.5L, -4.5L, 1.0L), 1.0L);   // ln of a negative number
    EXPECT_EQ(Incomplete_beta(0.5L, -1.0L, -1.0L), 1.0L);  // a + b + 2 = 0
    EXPECT_EQ(Incomplete_beta(0.5L, 2.0L, std::nanl("")), 1.0L);
    // A NaN x fails the first comparison, before the guarded steps.
    EXPECT_THROW(Incomplete_beta(std::nanl(""), 2.0L, 3.0L), ArithmeticError);
}

TEST(IncompleteBeta, SuppliedLogGammasGiveTheSameBits) {
    for (const long double a : {0.5L, 3.5L, 312.5L}) {
        for (const long double b : {0.5L, 1.75L, 49.0L}) {
            const tBeta_log_gammas lg = Beta_log_gammas(a, b);
            for (int i = 0; i < 15; ++i) {
                // volatile makes both calls read the same stored long double and keeps them from
                // being worked out at compile time.
                const volatile long double x = 0.01L + 0.07L * i;
                EXPECT_EQ(Incomplete_beta(x, a, b, lg), Incomplete_beta(x, a, b));
            }
        }
    }
}

TEST(ContinuedFractions, ValidArgumentsStayFarBelowTheLimit) {
    // The slowest valid cases: shapes near the top of the range, x at the split point.
    const long double big = 2147483646.0L;
    // x = a + 1 is the smallest x that takes the continued fraction, and at this size it lies
    // barely above the mean a, hence a value just over 0.5.
    const long double q = Incomplete_gamma(big + 1.0L, big);
    EXPECT_GT(q, 0.5L);
    EXPECT_LT(q, 0.6L);
    const long double split = (big + 1.0L) / (big + big + 2.0L);
    const long double i = Incomplete_beta(split * 0.99999L, big, big);
    EXPECT_TRUE(std::isfinite(i));
    EXPECT_LT(i, 0.5L);
}

// The fractions are called directly because Incomplete_gamma refuses a negative x with error 1302
// before it gets that far.
TEST(ContinuedFractions, LimitReachedOnlyByArgumentsBuiltToReachIt) {
    // Outside their domains (a negative x for the gamma fraction, x > 1 for the beta fraction)
    // the fractions oscillate for ever; the loop limit ends them with a clear message.
    const Raised gamma = Raised_by([] { Gamma_cont_fraction(-3.0L, 0.5L); });
    EXPECT_EQ(gamma.Number, GammaFractionLimitMessage);
    EXPECT_EQ(gamma.Message, Message_text(GammaFractionLimitMessage));
    EXPECT_EQ(Raised_by([] { Beta_cont_fraction(2.0L, 0.5L, 0.5L); }).Number,
              BetaFractionLimitMessage);
}

}  // namespace
}  // namespace norav::tests
