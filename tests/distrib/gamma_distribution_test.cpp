/*
 * Checks the gamma distribution, given by a shape and a rate, from its density and distribution
 * function to its random variates. Quoted decimal strings are compared to within half a unit of
 * their last digit, and exact comparison is kept for results that must come out bit for bit. The
 * uniform generator's state is global, so the tests that depend on particular variates put the
 * seeds back first.
 */
#include "distrib/gamma_distribution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distrib/gamma_functions.hpp"
#include "distrib/uniform_random.hpp"
#include "given_digits.hpp"
#include "ks_statistic.hpp"
#include "raised.hpp"

namespace norav::tests {
namespace {

using tests::Matches_given;

TEST(GammaDistribution, ReferenceValues) {
    struct Case {
        long double shape, rate, x;
        const char* density;
        const char* cdf;
    };
    // With shape 2 and rate 1 the density at 1 is e⁻¹ and the distribution function 1 - 2e⁻¹ =
    // 0.2642. For shape 0.5 the density formula is unbounded at 0, and 0 is expected because that
    // point lies outside the support.
    const Case cases[] = {
        {2, 1, 1, "0.3678794412", "0.2642411177"},
        {1, 2, 1, "0.2706705665", "0.8646647168"},
        {1, 2, 0, "2", "0"},  // the exponential density at 0 is the rate
        {2, 1, 0, "0", "0"},
        {0.5L, 1, 0, "0", "0"},
        {0.5L, 1, -1, "0", "0"},
    };
    for (const Case& c : cases) {
        const tGamma_distribution g(c.shape, c.rate);
        EXPECT_TRUE(Matches_given(g.Density(c.x), c.density)) << static_cast<double>(c.shape);
        EXPECT_TRUE(Matches_given(g.Cdf(c.x), c.cdf)) << static_cast<double>(c.shape);
    }
}

TEST(GammaDistribution, Moments) {
    const tGamma_distribution a(2, 1);
    EXPECT_EQ(a.Mean(), 2.0L);
    EXPECT_EQ(a.Variance(), 2.0L);
    const tGamma_distribution b(1, 2);
    EXPECT_EQ(b.Mean(), 0.5L);
    EXPECT_EQ(b.Variance(), 0.25L);
}

TEST(GammaDistribution, ZeroIsOutsideBelowShapeOne) {
    EXPECT_FALSE(tGamma_distribution(0.5L, 1).In_support(0));
    EXPECT_TRUE(tGamma_distribution(0.5L, 1).In_support(1e-300L));
    EXPECT_TRUE(tGamma_distribution(1, 1).In_support(0));
    EXPECT_TRUE(tGamma_distribution(2, 1).In_support(0));
    EXPECT_FALSE(tGamma_distribution(2, 1).In_support(-1e-300L));
    // Incomplete_gamma refuses an argument of 3e9 with error 1361, so an x this large has to be
    // answered with 1 without asking it.
    EXPECT_EQ(tGamma_distribution(2, 1).Cdf(3e9L), 1.0L);
}

TEST(GammaDistribution, WilsonHilfertyAboveShape500) {
    const tGamma_distribution g(1000, 1);
    EXPECT_TRUE(Matches_given(g.Cdf(1000), "0.5042051430"));
    EXPECT_TRUE(Matches_given(g.Cdf(900), "0.0005503745"));
    EXPECT_TRUE(Matches_given(g.Cdf(1100), "0.9989400580"));
    // z changes sign just below 1000 (at 1000 (1 - 1/9000)³); Cdf keeps increasing there.
    long double previous = g.Cdf(999.6L);
    // z is 0 at about 999.667, inside the stretch scanned here, so a bad join between the two
    // signs would show as a step down.
    for (long double x = 999.605L; x < 999.75L; x += 0.005L) {
        const long double p = g.Cdf(x);
        EXPECT_GT(p, previous) << static_cast<double>(x);
        previous = p;
    }
    // Shape 500 still takes the incomplete gamma function.
    EXPECT_EQ(tGamma_distribution(500, 1).Cdf(480), Incomplete_gamma(480, 500));
    EXPECT_NE(tGamma_distribution(501, 1).Cdf(480), Incomplete_gamma(480, 501));
}

TEST(GammaDistribution, RateTimesXBeyondTheIncompleteGammaRange) {
    const tGamma_distribution g(2, 2);
    // x = 2e9 is within the range by itself, but rate times x is 4e9, and the error reaches the
    // caller.
    EXPECT_EQ(tests::Raised_by([&] { g.Cdf(2e9L); }).Number, 1361);
}

TEST(GammaDistribution, InvalidParameters) {
    const tests::Raised shape = tests::Raised_by([] { tGamma_distribution(0, 1); });
    EXPECT_EQ(shape.Number, 1301);
    EXPECT_EQ(shape.Message, "Parameter 1 must be greater than 0");
    const tests::Raised rate = tests::Raised_by([] { tGamma_distribution(1, 0); });
    EXPECT_EQ(rate.Number, 1305);
    EXPECT_EQ(rate.Message, "Parameter 2 must be greater than 0");
}

TEST(GammaDistribution, FirstVariatesAfterStartUp) {
    struct Case {
        long double shape;
        const char* first;
        int draws;  // accepted at the first attempt
    };
    const Case cases[] = {
        {1, "0.6503116589", 1}, {2, "0.5887124963", 2}, {0.5L, "0.3817733883", 2}};
    for (const Case& c : cases) {
        Reset_random_seeds();
        tGamma_distribution g(c.shape, 1);
        EXPECT_TRUE(Matches_given(g.Random_value(), c.first)) << static_cast<double>(c.shape);
        // Replaying c.draws uniform numbers from the same start must lead to the same seed, which
        // shows how many the variate used.
        const std::int32_t s1 = Random_seed_1;
        Reset_random_seeds();
        for (int i = 0; i < c.draws; ++i) Uniform_random();
        EXPECT_EQ(Random_seed_1, s1) << static_cast<double>(c.shape);
    }
}

TEST(GammaDistribution, VariatesFollowTheDistribution) {
    Reset_random_seeds();
    // The seeds are set once, so each shape continues the sequence of the one before, and a change
    // to this list alters the later samples. For 4000 values the limit is 1.95 / √4000 ≈ 0.031.
    for (const long double shape : {0.3L, 1.0L, 1.0001L, 2.0L, 7.5L, 49.0L}) {
        tGamma_distribution g(shape, 2);
        std::vector<long double> sample;
        for (int i = 0; i < 4000; ++i) sample.push_back(g.Random_value());
        EXPECT_LT(tests::Ks_distance(sample, g), tests::Ks_critical(sample.size()))
            << static_cast<double>(shape);
    }
}

TEST(GammaDistribution, ShapeJustAboveOneHasAFiniteVariateRange) {
    // The mode's distance α - √(2α - 1) rounds to 0 here; the lower end of the range is 0.
    tGamma_distribution g(1.0L + 1e-12L, 1);
    // With α = 1 + 1e-12 the difference is about (1e-12)² / 2 = 5e-25, far below the spacing of
    // long doubles near 1.
    EXPECT_EQ(g.Get_variate_const_1(), 0.0L);
    EXPECT_TRUE(std::isfinite(g.Get_variate_const_2()));
    EXPECT_GT(g.Random_value(), 0.0L);
}

}  // namespace
}  // namespace norav::tests
