#include "scoring/change_statistics.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

// Half a unit of the last digit shown.
double Half(double unit) { return unit / 2; }

TEST(ChangeStatistics, StoryImmediateWorkedExample) {
    const double x = Transformed_test(3, 30);
    const double y = Transformed_retest(3, 35);
    EXPECT_NEAR(x, 23.87092, Half(1e-5));
    EXPECT_NEAR(y, 411.2646, Half(1e-4));
    const TChangeResult r = Change_point_estimates(3, x, y);
    EXPECT_EQ(r.TestX, x);
    EXPECT_EQ(r.RetestY, y);
    EXPECT_NEAR(r.Predicted, 494.7668, Half(1e-4));
    EXPECT_NEAR(static_cast<double>(r.LeverageTerm - 0.01L), 0.0000754, Half(1e-7));
    EXPECT_NEAR(r.PredictionSE, 129.8254, Half(1e-4));
    EXPECT_NEAR(r.TStat, -0.643189, Half(1e-6));
    EXPECT_NEAR(r.Probability, 0.260802, Half(1e-6));
    EXPECT_NEAR(r.PercentLower, 26.08, Half(1e-2));
    EXPECT_NEAR(r.ZScore, -0.640876, Half(1e-6));
    EXPECT_NEAR(r.Tscore, 43.59, Half(1e-2));
    EXPECT_NEAR(static_cast<double>(r.StdDiscrepancy), -0.646421, Half(1e-6));
    EXPECT_NEAR(static_cast<double>(r.LeverageTerm), 0.0100754, Half(1e-7));
    EXPECT_NEAR(static_cast<double>(r.NoncentralStat), -6.43999, Half(1e-5));
}

TEST(ChangeStatistics, RetestAtPredictionGivesFifty) {
    const double x = Transformed_test(3, 30);
    const TChangeResult r =
        Change_point_estimates(3, x, Measure(3).Slope * x + Measure(3).Intercept);
    EXPECT_NEAR(r.TStat, 0.0, 1e-15);
    EXPECT_NEAR(r.Probability, 0.5, 1e-15);
    EXPECT_NEAR(r.Tscore, 50.0, 1e-6);  // the quantile's error at 0.5 is about 1.5e-8
}

TEST(ChangeStatistics, DistanceFromTheNormativeMeanWidensThePrediction) {
    // Same discrepancy, test scores at different distances from the mean.
    const double near_x = Measure(3).TestMean;
    const double far_x = Measure(3).TestMean + 3 * Measure(3).TestSD;
    const auto at = [](double x) {
        return Change_point_estimates(3, x, Measure(3).Slope * x + Measure(3).Intercept - 100);
    };
    const TChangeResult near = at(near_x), far = at(far_x);
    EXPECT_GT(far.PredictionSE, near.PredictionSE);
    EXPECT_LT(near.Tscore, 50);
    EXPECT_GT(far.Tscore, near.Tscore);
}

TEST(ChangeStatistics, SpeedTestScoreUntransformed) {
    // A test score of 76 lies 0.1155 points from the mean: q about 3.2e-7.
    const TChangeResult r = Change_point_estimates(7, 76, Transformed_retest(7, 60));
    EXPECT_NEAR(static_cast<double>(r.LeverageTerm - 0.01L), 3.2e-7, 0.05e-7);
}

TEST(ChangeStatistics, ExtremeStatisticsStayFiniteAndOrdered) {
    // Speed of Information Processing reaches |t| of about 25 inside the valid range, where the
    // series gives exactly 0 or 1.
    const struct {
        double test, retest;
    } corners[] = {{0, 120}, {0, 0}, {120, 0}, {120, 120}, {76, 0}, {0, 101}};
    for (const auto& c : corners) {
        const TChangeResult r =
            Change_point_estimates(7, Transformed_test(7, c.test), Transformed_retest(7, c.retest));
        EXPECT_TRUE(std::isfinite(r.ZScore)) << c.test << "/" << c.retest;
        EXPECT_TRUE(std::isfinite(r.Tscore));
        EXPECT_GE(r.Probability, 0.0);
        EXPECT_LE(r.Probability, 1.0);
        EXPECT_EQ(r.ZScore > 0, r.TStat > 0);
    }
    // Far below prediction: tiny but positive probability, T score far below 0.
    const TChangeResult low = Change_point_estimates(7, 76, Transformed_retest(7, 0));
    EXPECT_LT(low.TStat, -15);
    EXPECT_GT(low.Probability, 0.0);
    EXPECT_LT(low.Tscore, -30);
}

}  // namespace
}  // namespace norav::tests
