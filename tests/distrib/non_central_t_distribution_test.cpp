#include "distrib/non_central_t_distribution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distrib/normal_distribution.hpp"
#include "distrib/t_distribution.hpp"
#include "given_digits.hpp"
#include "non_central_t_reference.hpp"
#include "raised.hpp"

namespace norav::tests {
namespace {

using tests::Matches_given;
using tests::Raised_by;

TEST(NonCentralT, ReferenceTable) {
    struct Case {
        long double nu, delta, x;
        const char* cdf;
        const char* density;
    };
    const Case cases[] = {
        {10, 1, 1, "0.490240051", "0.379840526"},
        {10, 1, -1, "0.0268018568", "0.0537278364"},
        {98, 3, 2.5L, "0.309047378", "0.348086592"},
        {5, 2, 0, "0.0227501319", "0.0513741789"},
        {5, -2, 3, "0.999932668", "0.0000931586"},
        {98, -1.5L, -0.5L, "0.841498963", "0.241661736"},
        {20, 5, 6, "0.748069502", "0.214509983"},
        {98, 25, 30, "0.982826460", "0.0161958101"},
        {3.5L, 0.7L, 2, "0.826554082", "0.155843248"},
    };
    for (const Case& c : cases) {
        const tNon_central_t_distribution t(c.nu, c.delta);
        EXPECT_TRUE(Matches_given(t.Cdf(c.x), c.cdf))
            << static_cast<double>(c.nu) << " " << static_cast<double>(c.delta);
        EXPECT_TRUE(Matches_given(t.Density(c.x), c.density))
            << static_cast<double>(c.nu) << " " << static_cast<double>(c.delta);
    }
}

TEST(NonCentralT, CdfAtZeroIsTheNormalTail) {
    const tNormal_distribution standard(0, 1);
    for (const long double nu : {3.5L, 5.0L, 98.0L}) {
        for (const long double delta : {-3.0L, -0.5L, 0.5L, 2.0L, 10.0L}) {
            const tNon_central_t_distribution t(nu, delta);
            EXPECT_NEAR(static_cast<double>(t.Cdf(0)), static_cast<double>(standard.Cdf(-delta)),
                        1e-15);
        }
    }
}

TEST(NonCentralT, ReflectionOfXAndDelta) {
    for (const long double delta : {0.3L, 2.0L, 25.0L}) {
        const tNon_central_t_distribution plus(10, delta);
        const tNon_central_t_distribution minus(10, -delta);
        for (const long double x : {-4.0L, -0.5L, 0.0L, 1.0L, delta, 2 * delta}) {
            EXPECT_NEAR(static_cast<double>(plus.Cdf(x) + minus.Cdf(-x)), 1.0, 1e-15);
            EXPECT_EQ(plus.Density(x), minus.Density(-x));
        }
    }
}

TEST(NonCentralT, NearZeroDeltaIsTheCentralT) {
    for (const long double delta : {0.0L, 4e-12L, -4.9e-12L}) {
        const tNon_central_t_distribution t(7.5L, delta);
        const tT_distribution central(7.5L);
        for (const long double x : {-3.0L, 0.0L, 0.4L, 12.0L}) {
            EXPECT_EQ(t.Cdf(x), central.Cdf(x));
            EXPECT_EQ(t.Density(x), central.Density(x));
        }
    }
    // 5e-12 itself is no longer within the tolerance and takes the series.
    const tNon_central_t_distribution series(7.5L, 5e-12L);
    series.Cdf(0.4L);
    EXPECT_GT(series.Last_term_count(), 0);
}

TEST(NonCentralT, DensityAtZero) {
    for (const long double nu : {0.7L, 5.0L, 98.0L}) {
        for (const long double delta : {-2.0L, 1.0L, 30.0L}) {
            const tNon_central_t_distribution t(nu, delta);
            const long double expected =
                std::exp(-delta * delta / 2) * tT_distribution(nu).Density(0);
            EXPECT_NEAR(static_cast<double>(t.Density(0) / expected), 1.0, 1e-10);
        }
    }
}

TEST(NonCentralT, Moments) {
    const tNon_central_t_distribution a(98, 3);
    EXPECT_TRUE(Matches_given(a.Mean(), "3.02320586"));
    EXPECT_TRUE(Matches_given(a.Variance(), "1.06855964"));
    const tNon_central_t_distribution b(10, 1);
    EXPECT_TRUE(Matches_given(b.Mean(), "1.08372231"));
    EXPECT_TRUE(Matches_given(b.Variance(), "1.32554596"));
    EXPECT_TRUE(std::isfinite(tNon_central_t_distribution(1.5L, 2).Mean()));
    // Where a moment does not exist it is refused, as for the central t.
    EXPECT_EQ(Raised_by([] { tNon_central_t_distribution(1, 2).Mean(); }).Number, 1362);
    EXPECT_EQ(Raised_by([] { tNon_central_t_distribution(2, 2).Variance(); }).Number, 1363);
}

TEST(NonCentralT, OutsideTheSupport) {
    const tNon_central_t_distribution t(98, -4);
    EXPECT_EQ(t.Density(3e9L), 0.0L);
    EXPECT_EQ(t.Density(-3e9L), 0.0L);
    EXPECT_EQ(t.Cdf(-3e9L), 0.0L);
    EXPECT_EQ(t.Cdf(3e9L), 1.0L);
}

TEST(NonCentralT, InvalidSetParameters) {
    tNon_central_t_distribution t(98, 1);
    const tests::Raised delta = Raised_by([&] { t.Set_parameters(98, 2147483647.0L, 0); });
    EXPECT_EQ(delta.Number, 1307);
    EXPECT_EQ(delta.Message, "Parameter 2 must be less than 2147483647");
    const tests::Raised nu = Raised_by([&] { t.Set_parameters(0, 1, 0); });
    EXPECT_EQ(nu.Number, 1301);
    EXPECT_EQ(nu.Message, "Parameter 1 must be greater than 0");
    EXPECT_EQ(t.Get_degrees_of_freedom(), 98.0L);
    EXPECT_EQ(t.Get_noncentrality(), 1.0L);
}

TEST(NonCentralT, TermsGrowWithDelta) {
    // Terms of Cdf at x = δ for ν = 98: 7 at δ = 1, 34 at δ = 5, about 90 at δ = 10, over 250
    // at δ = 25.
    const auto terms = [](long double delta) {
        const tNon_central_t_distribution t(98, delta);
        t.Cdf(delta);
        return t.Last_term_count();
    };
    EXPECT_EQ(terms(1), 7);
    EXPECT_EQ(terms(5), 34);
    EXPECT_NEAR(static_cast<double>(terms(10)), 90.0, 5.0);
    EXPECT_GT(terms(25), 250);
}

TEST(NonCentralT, HugeXWithFewDegreesOfFreedom) {
    // y = x²/(x²+ν) rounds to 1 (ν/x² is below half an ulp of 1): the density factor
    // (1-y)^(ν/2-1) has no finite value for ν < 2 and the density is taken as its limit 0;
    // Cdf is unaffected.
    const tNon_central_t_distribution t(0.05L, 1);
    const long double x = 2e9L;
    ASSERT_EQ(x * x / (x * x + 0.05L), 1.0L);
    EXPECT_EQ(t.Density(x), 0.0L);
    EXPECT_GT(t.Cdf(x), 0.5L);
    EXPECT_LE(t.Cdf(x), 1.0L + 1e-10L);
}

// Parameters and arguments on which the cached evaluation is compared with the plain one.
struct GridPoint {
    long double nu, delta, x;
};

std::vector<GridPoint> Comparison_grid() {
    std::vector<GridPoint> grid;
    for (const long double nu : {0.8L, 3.5L, 10.0L, 98.0L, 1500.0L}) {
        for (const long double delta :
             {-250.0L, -25.0L, -5.0L, -1.5L, -0.3L, 1e-6L, 0.3L, 1.0L, 5.0L, 25.0L, 250.0L}) {
            const tNon_central_t_distribution t(nu, delta);
            const long double centre = nu > 1 ? t.Mean() : delta;
            const long double spread = nu > 2 ? t.Standard_deviation() : 1.0L + std::fabs(delta);
            for (int i = -8; i <= 8; ++i) grid.push_back({nu, delta, centre + spread * i / 2});
            for (const long double x : {0.0L, -1e-3L, 1e6L, -2147483647.0L}) {
                grid.push_back({nu, delta, x});
            }
        }
    }
    return grid;
}

TEST(NonCentralT, CachedEvaluationMatchesThePlainOneBitForBit) {
    const std::vector<GridPoint> grid = Comparison_grid();
    // One object re-parameterised back and forth, so that caches are reused and replaced.
    tNon_central_t_distribution t(98, 1);
    for (int pass = 0; pass < 2; ++pass) {
        for (const GridPoint& g : grid) {
            t.Set_parameters(g.nu, g.delta, 0);
            ASSERT_EQ(t.Cdf(g.x), tests::Reference_noncentral_cdf(g.nu, g.delta, g.x))
                << static_cast<double>(g.nu) << " " << static_cast<double>(g.delta) << " "
                << static_cast<double>(g.x);
            ASSERT_EQ(t.Density(g.x), tests::Reference_noncentral_density(g.nu, g.delta, g.x))
                << static_cast<double>(g.nu) << " " << static_cast<double>(g.delta) << " "
                << static_cast<double>(g.x);
        }
    }
}

// Many arguments at the same parameters, as a quantile search asks: the weights kept from the
// second evaluation on are reused by the later ones, and every value stays the plain one.
TEST(NonCentralT, RepeatedEvaluationAtTheSameParametersMatchesThePlainOne) {
    const std::vector<GridPoint> grid = Comparison_grid();
    tNon_central_t_distribution t(98, 1);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const GridPoint& g = grid[i];
        if (i == 0 || grid[i - 1].nu != g.nu || grid[i - 1].delta != g.delta) {
            t.Set_parameters(g.nu, g.delta, 0);
        }
        SCOPED_TRACE(testing::Message()
                     << static_cast<double>(g.nu) << " " << static_cast<double>(g.delta) << " "
                     << static_cast<double>(g.x));
        ASSERT_EQ(t.Cdf(g.x), tests::Reference_noncentral_cdf(g.nu, g.delta, g.x));
        ASSERT_EQ(t.Density(g.x), tests::Reference_noncentral_density(g.nu, g.delta, g.x));
    }
}

// Moving to other degrees of freedom reaches the central member too: next to δ = 0 the values
// are those of a central t with the new degrees of freedom, and back again.
TEST(NonCentralT, NewDegreesOfFreedomReachTheCentralMember) {
    tNon_central_t_distribution t(98, 2.5L);
    for (const long double nu : {7.5L, 98.0L, 0.8L, 7.5L}) {
        t.Set_parameters(nu, 0.0L, 0);
        const tT_distribution central(nu);
        for (const long double x : {-3.0L, 0.4L, 12.0L}) {
            EXPECT_EQ(t.Cdf(x), central.Cdf(x)) << static_cast<double>(nu);
            EXPECT_EQ(t.Density(x), central.Density(x)) << static_cast<double>(nu);
        }
        t.Set_parameters(nu, 1.5L, 0);
    }
}

TEST(NonCentralT, CachedEvaluationMatchesBeyondTheKeptTerms) {
    // δ = 3000: some 24000 backward terms, more than the tables keep; the rest are
    // recomputed by the same recurrence.
    tNon_central_t_distribution t(98, 3000);
    for (const long double x : {2950.0L, 3030.0L, 3300.0L, 2950.0L}) {
        EXPECT_EQ(t.Cdf(x), tests::Reference_noncentral_cdf(98, 3000, x));
        EXPECT_EQ(t.Density(x), tests::Reference_noncentral_density(98, 3000, x));
    }
    EXPECT_GT(t.Last_term_count(), 20000);
}

// Each limit search makes its own distribution, and the room of one's weight tables passes to
// the next on the same thread: none of the weights it held may reach the next one's values.
TEST(NonCentralT, ADistributionMadeAfterAnotherKeepsNoneOfItsWeights) {
    for (const long double delta : {250.0L, 5.0L, -25.0L, 250.0L}) {
        const tNon_central_t_distribution t(98, delta);
        for (const long double x : {delta - 3, delta, delta + 2, delta + 7}) {
            ASSERT_EQ(t.Cdf(x), tests::Reference_noncentral_cdf(98, delta, x))
                << static_cast<double>(delta) << " " << static_cast<double>(x);
            ASSERT_EQ(t.Density(x), tests::Reference_noncentral_density(98, delta, x))
                << static_cast<double>(delta) << " " << static_cast<double>(x);
        }
    }
}

TEST(NonCentralT, QuantileOnTheConfidenceLimitPath) {
    tNon_central_t_distribution t(98, 1);
    for (const long double delta : {-7.5L, -1.0L, 0.0L, 0.5L, 3.0L, 12.25L}) {
        t.Set_parameters(98, delta, 0);
        for (const long double p : {0.025L, 0.975L}) {
            const long double q = t.Quantile(p);
            EXPECT_NEAR(static_cast<double>(t.Cdf(q)), static_cast<double>(p), 1e-11);
        }
    }
}

}  // namespace
}  // namespace norav::tests

namespace norav::tests {
namespace {

// The window in which the distribution function keeps its branches: not next to δ = 0 (the
// central t takes over), not across x = 0, and not across the point where an incomplete beta
// value at the start index changes method. For δ = ±10 (start index 50, ν/2 = 49) those lie at
// |x| = √(98 · 51.5 / 50) ≈ 10.047 and √(98 · 52 / 50) ≈ 10.095.
TEST(NonCentralT, CdfBranchesAreFixedAwayFromTheirSwitches) {
    struct Case {
        long double delta, x, halfWidth;
        bool fixed;
    };
    const Case cases[] = {
        {10, 12, 0.01L, true},      {10, 10.07L, 0.01L, true},    {10, 10.05L, 0.01L, false},
        {10, 10.09L, 0.01L, false}, {-10, -10.05L, 0.01L, false}, {-10, 10.05L, 0.01L, false},
        {-10, -12, 0.01L, true},    {10, 0.5L, 1, false},         {10, -0.5L, 0.4L, true},
        {0, 1.5L, 0.01L, false},    {1e-13L, 1.5L, 0.01L, false}, {10, 12, 1e300L, false},
    };
    for (const Case& c : cases) {
        const tNon_central_t_distribution t(98, c.delta);
        EXPECT_EQ(t.Cdf_branches_fixed_within(c.x, c.halfWidth), c.fixed)
            << static_cast<double>(c.delta) << " " << static_cast<double>(c.x) << " "
            << static_cast<double>(c.halfWidth);
    }
}

}  // namespace
}  // namespace norav::tests
