/*
 * Holds the normal distribution to known digits, exact identities, its limits and a sample of its
 * variates. Results that must come out of the same arithmetic are compared with EXPECT_EQ, while
 * published digits and differences get a tolerance. The random seeds are global, so the tests that
 * draw variates reset them first and do not depend on which tests ran before.
 */
#include "distrib/normal_distribution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distrib/uniform_random.hpp"
#include "given_digits.hpp"
#include "ks_statistic.hpp"
#include "raised.hpp"

namespace norav::tests {
namespace {

using tests::Matches_given;

TEST(NormalDistribution, StandardValues) {
    const tNormal_distribution n(0, 1);
    EXPECT_TRUE(Matches_given(n.Density(0), "0.3989422804"));
    EXPECT_EQ(n.Cdf(0), 0.5L);
    EXPECT_TRUE(Matches_given(n.Cdf(1.96L), "0.9750021049"));
    EXPECT_NEAR(static_cast<double>(n.Cdf(-1.96L) - (1.0L - n.Cdf(1.96L))), 0.0, 1e-15);
    EXPECT_EQ(n.Get_sigma(), 1.0L);
}

TEST(NormalDistribution, SecondParameterIsTheVariance) {
    // The variance 4 gives a deviation of 2, so 12 standardizes to (12 - 10) / 2 = 1, and the
    // density at the mean is half the standard one.
    const tNormal_distribution n(10, 4);
    const tNormal_distribution standard(0, 1);
    EXPECT_EQ(n.Cdf(12), standard.Cdf(1));
    EXPECT_EQ(n.Mean(), 10.0L);
    EXPECT_EQ(n.Variance(), 4.0L);
    EXPECT_EQ(n.Standard_deviation(), 2.0L);
    EXPECT_NEAR(static_cast<double>(n.Density(10)), 0.3989422804014327 / 2, 1e-15);
}

TEST(NormalDistribution, OutsideTheSupport) {
    const tNormal_distribution n(0, 1);
    EXPECT_EQ(n.Cdf(-2147483648.0L), 0.0L);
    EXPECT_EQ(n.Cdf(3e9L), 1.0L);
    EXPECT_EQ(n.Density(-2147483648.0L), 0.0L);
    EXPECT_EQ(n.Density(3e9L), 0.0L);
}

TEST(NormalDistribution, FarTailExceedsTheIncompleteGammaRange) {
    const tNormal_distribution n(0, 1);
    // 100000 lies well short of the 3e9 where the test above gets exactly 1, yet here the call
    // must raise.
    const tests::Raised r = tests::Raised_by([&] { n.Cdf(100000); });
    EXPECT_EQ(r.Number, 1361);
    EXPECT_EQ(r.Message, "Argument too large for the incomplete gamma function");
}

TEST(NormalDistribution, FirstVariateAfterStartUp) {
    Reset_random_seeds();
    tNormal_distribution n(0, 1);
    EXPECT_TRUE(Matches_given(n.Random_value(), "-1.0674340313"));
    // Accepted at the first attempt: exactly two draws were used.
    const std::int32_t s1 = Random_seed_1;
    const std::int32_t s2 = Random_seed_2;
    // Replays the start: after two plain draws the seeds match the saved pair only if the variate
    // advanced them just as far.
    Reset_random_seeds();
    Uniform_random();
    Uniform_random();
    EXPECT_EQ(Random_seed_1, s1);
    EXPECT_EQ(Random_seed_2, s2);
}

TEST(NormalDistribution, VariatesFollowTheDistribution) {
    Reset_random_seeds();
    tNormal_distribution n(3, 0.25L);
    std::vector<long double> sample;
    for (int i = 0; i < 5000; ++i) sample.push_back(n.Random_value());
    EXPECT_LT(tests::Ks_distance(sample, n), tests::Ks_critical(sample.size()));
}

}  // namespace
}  // namespace norav::tests
