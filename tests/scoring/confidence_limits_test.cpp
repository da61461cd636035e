#include "scoring/confidence_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scoring/change_statistics.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

double Half(double unit) { return unit / 2; }

TEST(ConfidenceLimits, StoryImmediateWorkedExample) {
    const TChangeResult point =
        Change_point_estimates(3, Transformed_test(3, 30), Transformed_retest(3, 35));
    const long double c = point.NoncentralStat;

    LimitSearchTrace low;
    const long double delta_low = Noncentrality_limit(0.975L, c, 98.0L, &low);
    EXPECT_EQ(low.Bracket_moves, (std::vector<long double>{-2, -4, -8, -16}));
    EXPECT_EQ(low.Bracket_lo, -16.0L);
    EXPECT_EQ(low.Bracket_hi, -8.0L);
    EXPECT_EQ(low.Bisection_steps, 23);
    EXPECT_NEAR(static_cast<double>(delta_low), -8.58320, Half(1e-5));

    LimitSearchTrace high;
    const long double delta_high = Noncentrality_limit(0.025L, c, 98.0L, &high);
    EXPECT_EQ(high.Bracket_moves, (std::vector<long double>{-2, -4, -8}));
    EXPECT_EQ(high.Bracket_lo, -8.0L);
    EXPECT_EQ(high.Bracket_hi, -4.0L);
    EXPECT_EQ(high.Bisection_steps, 22);
    EXPECT_NEAR(static_cast<double>(delta_high), -4.26941, Half(1e-5));

    TChangeResult r = point;
    Fill_confidence_limits(r);
    EXPECT_EQ(r.DeltaLow, static_cast<double>(delta_low));
    EXPECT_EQ(r.DeltaHigh, static_cast<double>(delta_high));
    const double rootH = std::sqrt(static_cast<double>(r.LeverageTerm));
    EXPECT_NEAR(rootH * r.DeltaLow, -0.861549, Half(1e-6));
    EXPECT_NEAR(rootH * r.DeltaHigh, -0.428547, Half(1e-6));
    EXPECT_NEAR(r.TscoreLow, 41.38, Half(1e-2));
    EXPECT_NEAR(r.TscoreHigh, 45.71, Half(1e-2));
    EXPECT_NEAR(r.PercentLow, 19.45, Half(1e-2));
    EXPECT_NEAR(r.PercentHigh, 33.41, Half(1e-2));
}

TEST(ConfidenceLimits, ZeroStatisticIsSymmetric) {
    LimitSearchTrace low, high;
    const long double dl = Noncentrality_limit(0.975L, 0.0L, 98.0L, &low);
    const long double dh = Noncentrality_limit(0.025L, 0.0L, 98.0L, &high);
    EXPECT_EQ(low.Bracket_moves, (std::vector<long double>{-2}));
    EXPECT_EQ(low.Bracket_lo, -2.0L);
    EXPECT_EQ(low.Bracket_hi, -1.0L);
    EXPECT_EQ(high.Bracket_moves, (std::vector<long double>{2}));
    EXPECT_EQ(high.Bracket_lo, 1.0L);
    EXPECT_EQ(high.Bracket_hi, 2.0L);
    EXPECT_EQ(low.Bisection_steps, 20);
    EXPECT_EQ(high.Bisection_steps, 20);
    // The normal quantile 1.959963985, to within the bisection tolerance.
    EXPECT_NEAR(static_cast<double>(dl), -1.959963985, 1e-6);
    EXPECT_NEAR(static_cast<double>(dh), 1.959963985, 1e-6);

    TChangeResult r;
    r.NoncentralStat = 0;
    r.LeverageTerm = 0.01L;
    Fill_confidence_limits(r);
    EXPECT_NEAR(r.PercentLow + r.PercentHigh, 100.0, 1e-4);
}

TEST(ConfidenceLimits, LargePositiveStatisticBracketsUpward) {
    LimitSearchTrace low, high;
    const long double dl = Noncentrality_limit(0.975L, 20.0L, 98.0L, &low);
    const long double dh = Noncentrality_limit(0.025L, 20.0L, 98.0L, &high);
    for (const LimitSearchTrace* t : {&low, &high}) {
        EXPECT_EQ(t->Bracket_moves, (std::vector<long double>{2, 4, 8, 16, 32}));
        EXPECT_EQ(t->Bracket_lo, 16.0L);
        EXPECT_EQ(t->Bracket_hi, 32.0L);
        EXPECT_EQ(t->Bisection_steps, 24);
    }
    EXPECT_NEAR(static_cast<double>(dl), 16.5672, Half(1e-4));
    EXPECT_NEAR(static_cast<double>(dh), 23.3961, Half(1e-4));
}

TEST(ConfidenceLimits, LastMidpointIsReturned) {
    // The last midpoint became one end of the final bracket; the bracket's own midpoint is not
    // what the search returns.
    for (long double c : {-6.43999L, 0.0L, 3.3L, 20.0L}) {
        LimitSearchTrace t;
        const long double d = Noncentrality_limit(0.975L, c, 98.0L, &t);
        EXPECT_TRUE(d == t.Final_lo || d == t.Final_hi) << static_cast<double>(c);
        EXPECT_NE(d, (t.Final_lo + t.Final_hi) / 2);
        EXPECT_LT(t.Final_hi - t.Final_lo, 1e-6L);
    }
}

// Every corner of every measure's valid range gives finite, ordered limits.
TEST(ConfidenceLimits, CornersOfEveryRangeConverge) {
    for (int k = 1; k <= MeasureCount; ++k) {
        const double max = Measure(k).MaxScore;
        for (double test : {0.0, max}) {
            for (double retest : {0.0, max}) {
                const TChangeResult r = Compute_measure(k, test, retest);
                SCOPED_TRACE(testing::Message() << "measure " << k << " " << test << "/" << retest);
                EXPECT_LT(r.DeltaLow, r.DeltaHigh);
                EXPECT_LT(r.TscoreLow, r.TscoreHigh);
                // Far out both percentages sit on the normal integral's floor (5.03e-8 percent),
                // where they agree only to rounding.
                EXPECT_LE(r.PercentLow, r.PercentHigh + 1e-12);
                for (double v : {r.Tscore, r.TscoreLow, r.TscoreHigh, r.PercentLower, r.PercentLow,
                                 r.PercentHigh}) {
                    EXPECT_TRUE(std::isfinite(v));
                }
            }
        }
    }
}

}  // namespace
}  // namespace norav::tests

namespace norav::tests {
namespace {

bool SameTrace(const LimitSearchTrace& a, const LimitSearchTrace& b) {
    return a.Bracket_moves == b.Bracket_moves && a.Bracket_lo == b.Bracket_lo &&
           a.Bracket_hi == b.Bracket_hi && a.Bisection_steps == b.Bisection_steps &&
           a.Final_lo == b.Final_lo && a.Final_hi == b.Final_hi;
}

// The screened search must take every decision the plain one takes: same path, same result to
// the last bit, across the statistics that valid scores produce (about -200 to 200).
TEST(ConfidenceLimits, ScreenedSearchTakesThePlainDecisions) {
    std::vector<long double> grid = {0.0L, 1e-13L, -1e-13L, -6.43999L, 20.0L, 1.0L, -1.0L, 2.0L};
    for (long double c = -203.0L; c <= 203.0L; c += 7.3L) grid.push_back(c);
    for (long double c = -12.0L; c <= 12.0L; c += 0.61L) grid.push_back(c);
    for (long double p : {0.975L, 0.025L}) {
        for (long double c : grid) {
            LimitSearchTrace plain, screened;
            const long double a = Noncentrality_limit(p, c, 98.0L, &plain, LimitDecision::Plain);
            const long double b =
                Noncentrality_limit(p, c, 98.0L, &screened, LimitDecision::Screened);
            EXPECT_EQ(a, b) << "p " << static_cast<double>(p) << " c " << static_cast<double>(c);
            EXPECT_TRUE(SameTrace(plain, screened)) << static_cast<double>(c);
        }
    }
}

}  // namespace
}  // namespace norav::tests
