// The quadrature estimate of the crossing against an independent evaluation of the non-central t.
#include "scoring/crossing_estimate.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <cmath>
#include <limits>

namespace norav::tests {
namespace {

double Independent_cdf(double c, double df, double delta) {
    const boost::math::non_central_t_distribution<long double> t(df, delta);
    return static_cast<double>(boost::math::cdf(t, static_cast<long double>(c)));
}

// Both forms of the integral (over S for small |c|, over Z beyond |c| of about 14 on 98 degrees
// of freedom) and the switch between them, both signs, near both levels and far out in the tails.
TEST(CrossingEstimate, DistributionFunctionMatchesAnIndependentEvaluation) {
    struct Case {
        double c, df, delta;
    };
    const Case cases[] = {
        {0.0, 98, 1.959964}, {0.5, 98, 2.46},    {-1.0, 98, -2.96},    {2.0, 98, 0.0152},
        {5.0, 98, 2.91},     {9.9, 98, 7.48},    {13.9, 98, 11.1},     {14.0, 98, 16.75},
        {-13.9, 98, -11.1},  {20.0, 98, 16.57},  {-20.0, 98, -23.4},   {47.2, 98, 54.1},
        {-58.9, 98, -67.3},  {199.2, 98, 171.1}, {-199.2, 98, -227.1}, {3.0, 98, -2.0},
        {-40.0, 98, -30.0},  {1.5, 30, 3.2},     {-6.0, 40, -3.5},     {30.0, 2000, 28.0},
        {20.0, 98, 0.0},     {150.0, 98, 1.0},
    };
    for (const Case& k : cases) {
        const std::optional<double> f = Estimated_cdf(k.c, k.df, k.delta);
        ASSERT_TRUE(f.has_value()) << k.c;
        EXPECT_NEAR(*f, Independent_cdf(k.c, k.df, k.delta), 1e-12)
            << "c " << k.c << " df " << k.df << " delta " << k.delta;
    }
}

// At the estimated crossing the distribution function is the level, for both levels of the
// limits and the median, over the statistics that valid scores give and somewhat beyond.
TEST(CrossingEstimate, CrossingIsWhereTheDistributionFunctionIsTheLevel) {
    for (double c = -210.0; c <= 210.0; c += 6.7) {
        for (double p : {0.975, 0.025, 0.5}) {
            const std::optional<double> delta = Estimate_crossing(p, c, 98);
            ASSERT_TRUE(delta.has_value()) << c;
            EXPECT_NEAR(Independent_cdf(c, 98, *delta), p, 1e-12) << "c " << c << " p " << p;
        }
    }
    // A larger p needs a smaller non-centrality.
    EXPECT_LT(*Estimate_crossing(0.975, 3.0, 98), *Estimate_crossing(0.025, 3.0, 98));
}

TEST(CrossingEstimate, NoEstimateOutsideItsRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double p, c, df;
    };
    const Case cases[] = {
        {0.975, 1.0, 97}, {0.975, 1.0, 12.5}, {0.975, 1.0, 28}, {0.975, 1.0, 2002},
        {0.0, 1.0, 98},   {1.0, 1.0, 98},     {nan, 1.0, 98},   {0.975, nan, 98},
        {0.975, inf, 98}, {0.975, 1.0, nan},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(Estimate_crossing(k.p, k.c, k.df).has_value())
            << k.p << " " << k.c << " " << k.df;
    }
    EXPECT_FALSE(Estimated_cdf(1.0, 97, 1.0).has_value());
    EXPECT_FALSE(Estimated_cdf(1.0, 98, nan).has_value());
}

}  // namespace
}  // namespace norav::tests
