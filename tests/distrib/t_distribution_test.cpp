/*
 * Holds Student's t distribution to known values, to its symmetry and to the normal distribution
 * that takes over above 1000 degrees of freedom. The boundary cases sit on both sides of each
 * switch: 1000 and 1000.5 for the distribution function, 1 and 2 for the moments, and different
 * degrees of freedom for each way of drawing variates. Samples are judged by their distance from
 * the distribution function, so those tests also rely on Cdf being right. Tests that draw reset
 * the global seeds first.
 */
#include "distrib/t_distribution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "distrib/normal_distribution.hpp"
#include "distrib/uniform_random.hpp"
#include "given_digits.hpp"
#include "ks_statistic.hpp"
#include "raised.hpp"

namespace norav::tests {
namespace {

using tests::Matches_given;
using tests::Raised;
using tests::Raised_by;

TEST(TDistribution, ReferenceValues) {
    struct Case {
        long double nu, x;
        const char* cdf;
    };
    // For one degree of freedom the function is 1/2 + atan(x)/π, so x = 1 gives 1/2 + 1/4 = 0.75.
    const Case cases[] = {
        {1, 1, "0.7500000000"},       {5, 2, "0.9490302606"},           {3, -1, "0.1955011095"},
        {10, 2.228L, "0.9749941141"}, {1000.5L, 1.96L, "0.9750021049"},  // the normal limit
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Matches_given(tT_distribution(c.nu).Cdf(c.x), c.cdf))
            << static_cast<double>(c.nu);
    }
    // With one degree of freedom the density at 0 is 1/π.
    EXPECT_TRUE(Matches_given(tT_distribution(1).Density(0), "0.3183098862"));
    EXPECT_TRUE(Matches_given(tT_distribution(5).Density(0), "0.3796066898"));
}

TEST(TDistribution, CentreOfEveryDistribution) {
    for (const long double nu : {0.3L, 1.0L, 2.5L, 98.0L, 1000.0L, 1000.5L, 5e6L}) {
        const tT_distribution t(nu);
        EXPECT_EQ(t.Cdf(0), 0.5L) << static_cast<double>(nu);
        // At x = 0 the factor that depends on x is 1, so only the constant is left. The equality
        // is exact and is required above 1000 degrees of freedom as well.
        EXPECT_EQ(t.Density(0), std::exp(t.Get_log_density_constant()));
    }
}

TEST(TDistribution, NormalLimitStrictlyAbove1000) {
    const tNormal_distribution standard(0, 1);
    // Exact equality shows that the normal function itself is used above 1000. At 1000 the t
    // distribution still applies, and its heavier tails leave less probability below 1.96, hence
    // the strict inequality.
    EXPECT_EQ(tT_distribution(1000.5L).Cdf(1.96L), standard.Cdf(1.96L));
    EXPECT_EQ(tT_distribution(2e9L).Cdf(-0.5L), standard.Cdf(-0.5L));
    EXPECT_NE(tT_distribution(1000).Cdf(1.96L), standard.Cdf(1.96L));
    EXPECT_LT(tT_distribution(1000).Cdf(1.96L), standard.Cdf(1.96L));
}

TEST(TDistribution, SymmetryInBothBranches) {
    for (const long double nu : {0.7L, 4.0L, 1000.0L, 1000.5L}) {
        const tT_distribution t(nu);
        for (const long double x : {0.1L, 1.0L, 3.5L, 40.0L}) {
            EXPECT_NEAR(static_cast<double>(t.Cdf(x) + t.Cdf(-x)), 1.0, 1e-15);
        }
    }
}

TEST(TDistribution, OutsideTheSupport) {
    const tT_distribution t(5);
    EXPECT_EQ(t.Density(3e9L), 0.0L);
    EXPECT_EQ(t.Density(-3e9L), 0.0L);
    EXPECT_EQ(t.Cdf(-3e9L), 0.0L);
    EXPECT_EQ(t.Cdf(3e9L), 1.0L);
}

TEST(TDistribution, Moments) {
    // The mean needs more than 1 degree of freedom and the variance more than 2, both bounds
    // exclusive. Above 2 the variance is ν/(ν - 2), so 3 gives 3/1 = 3.
    const Raised mean = Raised_by([] { tT_distribution(1).Mean(); });
    EXPECT_EQ(mean.Number, 1362);
    EXPECT_EQ(mean.Message, "The mean does not exist for these parameters");
    const Raised variance = Raised_by([] { tT_distribution(2).Variance(); });
    EXPECT_EQ(variance.Number, 1363);
    EXPECT_EQ(variance.Message, "The variance does not exist for these parameters");
    EXPECT_EQ(tT_distribution(3).Variance(), 3.0L);
    EXPECT_EQ(tT_distribution(1.5L).Mean(), 0.0L);
    EXPECT_FALSE(tT_distribution(1).Mean_exists());
    EXPECT_TRUE(tT_distribution(1.5L).Mean_exists());
    EXPECT_FALSE(tT_distribution(2).Variance_exists());
}

TEST(TDistribution, RejectedDegreesOfFreedomKeepThePreviousOnes) {
    tT_distribution t(5);
    const long double c = t.Cdf(1.3L);
    const long double ldc = t.Get_log_density_constant();
    const long double scale = t.Get_variate_scale();
    // A refused call must leave the object as it was: the degrees of freedom, and also the
    // constant and the scale that depend on them. A change made before the check would show in the
    // comparisons below.
    const Raised r = Raised_by([&] { t.Set_parameters(0, 0, 0); });
    EXPECT_EQ(r.Number, 1301);
    EXPECT_EQ(r.Message, "Parameter 1 must be greater than 0");
    EXPECT_EQ(t.Get_degrees_of_freedom(), 5.0L);
    EXPECT_EQ(t.Get_log_density_constant(), ldc);
    EXPECT_EQ(t.Get_variate_scale(), scale);
    EXPECT_EQ(t.Cdf(1.3L), c);
}

TEST(TDistribution, VariateScale) {
    // By the formula below, ν = 1 gives √2 · 0^0 / 2^(1/2) = 1, taking 0^0 as 1, and ν = 2 gives 2
    // / 3^(3/4) = 0.87738. For ν = 0.5 the formula would raise a negative number to a fractional
    // power, so that value does not come from it.
    EXPECT_EQ(tT_distribution(1).Get_variate_scale(), 1.0L);
    EXPECT_TRUE(Matches_given(tT_distribution(2).Get_variate_scale(), "0.877382675"));
    EXPECT_EQ(tT_distribution(0.5L).Get_variate_scale(), 0.5L);
    // Beyond about 5000 degrees of freedom each power overflows on its own; the bound is
    // √(2ν)(ν-1)^((ν-1)/4)/(ν+1)^((ν+1)/4), which tends to √2 e^(-1/2).
    const long double large = tT_distribution(1e6L).Get_variate_scale();
    EXPECT_NEAR(static_cast<double>(large), std::sqrt(2.0) * std::exp(-0.5), 1e-6);
    // Half a degree of freedom moves the bound by far less than 1e-6 here, so a wider gap could
    // only come from the way it is evaluated.
    EXPECT_NEAR(static_cast<double>(tT_distribution(4001).Get_variate_scale()),
                static_cast<double>(tT_distribution(4001.5L).Get_variate_scale()), 1e-6);
}

TEST(TDistribution, InvalidDegreesOfFreedom) {
    // The gamma member is built first and reports the same number and bound.
    const Raised zero = Raised_by([] { tT_distribution(0); });
    EXPECT_EQ(zero.Number, 1301);
    EXPECT_EQ(zero.Message, "Parameter 1 must be greater than 0");
    // The upper bound is exclusive too, and has an error number of its own.
    const Raised top = Raised_by([] { tT_distribution(2147483647.0L); });
    EXPECT_EQ(top.Number, 1303);
    EXPECT_EQ(top.Message, "Parameter 1 must be less than 2147483647");
}

TEST(TDistribution, VariatesFollowTheDistribution) {
    // Polar method (1, 3), ratio of uniforms (1.5, 5, 98) and normal over gamma (0.5).
    Reset_random_seeds();
    // The seeds are reset once, before the loop, so each sample continues the stream where the
    // last one ended. Changing the list or the sample size changes every later sample.
    for (const long double nu : {0.5L, 1.0L, 1.5L, 3.0L, 5.0L, 98.0L}) {
        tT_distribution t(nu);
        std::vector<long double> sample;
        for (int i = 0; i < 4000; ++i) sample.push_back(t.Random_value());
        EXPECT_LT(tests::Ks_distance(sample, t), tests::Ks_critical(sample.size()))
            << static_cast<double>(nu);
    }
}

TEST(TDistribution, HalfDegreeVariatesMatchTheQuantileOfUniforms) {
    // The same distribution as Quantile(Uniform_random()): compare the two samples.
    Reset_random_seeds();
    tT_distribution t(0.5L);
    std::vector<long double> direct;
    std::vector<long double> inverted;
    for (int i = 0; i < 2000; ++i) direct.push_back(t.Random_value());
    for (int i = 0; i < 2000; ++i) inverted.push_back(t.Quantile(Uniform_random()));
    // Each sample is held against the distribution function, with the critical distance for its
    // own size.
    EXPECT_LT(tests::Ks_distance(direct, t), tests::Ks_critical(direct.size()));
    EXPECT_LT(tests::Ks_distance(inverted, t), tests::Ks_critical(inverted.size()));
}

}  // namespace
}  // namespace norav::tests
