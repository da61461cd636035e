#include "scoring/confidence_limits.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "distrib/non_central_t_distribution.hpp"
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
    EXPECT_EQ(low.BracketMoves, (std::vector<long double>{-2, -4, -8, -16}));
    EXPECT_EQ(low.BracketLo, -16.0L);
    EXPECT_EQ(low.BracketHi, -8.0L);
    EXPECT_EQ(low.BisectionSteps, 23);
    EXPECT_NEAR(static_cast<double>(delta_low), -8.58320, Half(1e-5));

    LimitSearchTrace high;
    const long double delta_high = Noncentrality_limit(0.025L, c, 98.0L, &high);
    EXPECT_EQ(high.BracketMoves, (std::vector<long double>{-2, -4, -8}));
    EXPECT_EQ(high.BracketLo, -8.0L);
    EXPECT_EQ(high.BracketHi, -4.0L);
    EXPECT_EQ(high.BisectionSteps, 22);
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
    EXPECT_EQ(low.BracketMoves, (std::vector<long double>{-2}));
    EXPECT_EQ(low.BracketLo, -2.0L);
    EXPECT_EQ(low.BracketHi, -1.0L);
    EXPECT_EQ(high.BracketMoves, (std::vector<long double>{2}));
    EXPECT_EQ(high.BracketLo, 1.0L);
    EXPECT_EQ(high.BracketHi, 2.0L);
    EXPECT_EQ(low.BisectionSteps, 20);
    EXPECT_EQ(high.BisectionSteps, 20);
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
        EXPECT_EQ(t->BracketMoves, (std::vector<long double>{2, 4, 8, 16, 32}));
        EXPECT_EQ(t->BracketLo, 16.0L);
        EXPECT_EQ(t->BracketHi, 32.0L);
        EXPECT_EQ(t->BisectionSteps, 24);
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
        EXPECT_TRUE(d == t.FinalLo || d == t.FinalHi) << static_cast<double>(c);
        EXPECT_NE(d, (t.FinalLo + t.FinalHi) / 2);
        EXPECT_LT(t.FinalHi - t.FinalLo, 1e-6L);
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
    return a.BracketMoves == b.BracketMoves && a.BracketLo == b.BracketLo &&
           a.BracketHi == b.BracketHi && a.BisectionSteps == b.BisectionSteps &&
           a.FinalLo == b.FinalLo && a.FinalHi == b.FinalHi;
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

// The statistics that valid scores produce: every corner of every measure's range, a grid of a
// tenth of each range, and a run from beyond the most negative to beyond the most positive.
std::vector<long double> Statistics_of_valid_scores() {
    std::vector<long double> grid = {0.0L, 1e-13L, -1e-13L, -6.43999L, 20.0L, 1.0L, -1.0L, 2.0L};
    long double largest = 0;
#ifdef NORAV_SANITIZED_BUILD
    constexpr int Steps = 2;  // corners only: the instrumented plain search is slow
#else
    constexpr int Steps = 10;
#endif
    for (int k = 1; k <= MeasureCount; ++k) {
        const double max = Measure(k).MaxScore;
        for (int i = 0; i <= Steps; ++i) {
            for (int j = 0; j <= Steps; ++j) {
                const double test = std::round(max * i / Steps);
                const double retest = std::round(max * j / Steps);
                const long double c = Change_point_estimates(k, Transformed_test(k, test),
                                                             Transformed_retest(k, retest))
                                          .NoncentralStat;
                largest = std::max(largest, std::fabs(c));
                grid.push_back(c);
            }
        }
    }
#ifdef NORAV_SANITIZED_BUILD
    const long double runStep = 23.7L;
#else
    const long double runStep = 3.1L;
#endif
    for (long double c = -largest - 1; c <= largest + 1; c += runStep) grid.push_back(c);
    grid.push_back(largest);
    grid.push_back(-largest);
    return grid;
}

// The decisions taken from the crossing must be the ones a quantile at every step takes: same
// path, same last midpoint to the last bit, for both levels over every statistic valid scores
// give. The crossing must have been used, and it must leave next to nothing to evaluate: two
// distribution functions per search, a few more where a step lands within the screening margin,
// next to a misplaced estimate or next to a non-centrality of zero.
TEST(ConfidenceLimits, RootFirstSearchTakesThePlainDecisions) {
    int searches = 0;
    int cdfEvaluations = 0;
    for (long double p : {0.975L, 0.025L}) {
        for (long double c : Statistics_of_valid_scores()) {
            LimitSearchTrace plain, rootFirst;
            const long double a = Noncentrality_limit(p, c, 98.0L, &plain, LimitDecision::Plain);
            const long double b =
                Noncentrality_limit(p, c, 98.0L, &rootFirst, LimitDecision::RootFirst);
            EXPECT_EQ(a, b) << "p " << static_cast<double>(p) << " c " << static_cast<double>(c);
            EXPECT_TRUE(SameTrace(plain, rootFirst)) << static_cast<double>(c);
            EXPECT_TRUE(rootFirst.CrossingFound) << static_cast<double>(c);
            EXPECT_LE(rootFirst.CdfEvaluations + rootFirst.CrossingCdfEvaluations, 8)
                << static_cast<double>(c);
            ++searches;
            cdfEvaluations += rootFirst.CdfEvaluations + rootFirst.CrossingCdfEvaluations;
        }
    }
    // Steps next to a non-centrality of zero are always evaluated (see the test below).
    EXPECT_LE(cdfEvaluations, searches * 22 / 10);
}

// What the finer screening margin rests on, at the non-centralities where the searches end
// (the steps that land next to the root): within the window where its branches are fixed, the
// computed Cdf never falls by more than the 1e-11 the margin allows for what the two values do
// not share, and the quantile search returns a point whose Cdf is within 6e-12 of p.
TEST(ConfidenceLimits, TheFineMarginsPremisesHoldNextToTheRoot) {
    const std::vector<long double> statistics = Statistics_of_valid_scores();
    for (std::size_t i = 0; i < statistics.size(); i += 3) {
        const long double c = statistics[i];
        for (long double p : {0.975L, 0.025L}) {
            tNon_central_t_distribution t(98, Noncentrality_limit(p, c, 98.0L));
            const long double q = t.Quantile(p);
            SCOPED_TRACE(testing::Message()
                         << "c " << static_cast<double>(c) << " p " << static_cast<double>(p));
            EXPECT_LE(std::fabs(t.Cdf(q) - p), 6e-12L);
            const long double spacing = 2e-9L * (1 + std::fabs(q));
            if (!t.Cdf_branches_fixed_within(q, 100 * spacing)) continue;
            long double highest = t.Cdf(q - 50 * spacing);
            for (int m = -49; m <= 50; ++m) {
                const long double f = t.Cdf(q + m * spacing);
                EXPECT_LE(highest - f, 1e-11L) << m;
                highest = std::max(highest, f);
            }
        }
    }
}

// The screening and the settled ranges rest on error bounds shown for 98 degrees of freedom at
// the report's two levels. Other arguments that the library accepts take the plain path: the
// same walk, a quantile at every step, no crossing sought.
TEST(ConfidenceLimits, OtherArgumentsTakeThePlainPath) {
    struct Arguments {
        long double df;
        long double p;
    };
    for (const Arguments a : {Arguments{97, 0.975L}, Arguments{12.5L, 0.025L}, Arguments{1, 0.975L},
                              Arguments{98, 0.95L}}) {
        for (long double c : {-6.43999L, 0.0L, 0.7L, 3.9L}) {
            SCOPED_TRACE(testing::Message()
                         << "df " << static_cast<double>(a.df) << " p " << static_cast<double>(a.p)
                         << " c " << static_cast<double>(c));
            LimitSearchTrace plain;
            const long double expected =
                Noncentrality_limit(a.p, c, a.df, &plain, LimitDecision::Plain);
            for (const LimitDecision d : {LimitDecision::RootFirst, LimitDecision::Screened}) {
                LimitSearchTrace t;
                EXPECT_EQ(Noncentrality_limit(a.p, c, a.df, &t, d), expected);
                EXPECT_TRUE(SameTrace(plain, t));
                EXPECT_FALSE(t.CrossingFound);
                EXPECT_EQ(t.QuantileEvaluations, plain.QuantileEvaluations);
            }
        }
    }
}

// Far from the crossing nothing is evaluated: at most the two values next to it and the steps
// that land within the screen's uncertainty, whatever the number of steps.
TEST(ConfidenceLimits, RootFirstEvaluatesOnlyNextToTheCrossing) {
    for (long double c : {-6.43999L, 0.0L, 20.0L, 200.0L}) {
        for (long double p : {0.975L, 0.025L}) {
            LimitSearchTrace t;
            Noncentrality_limit(p, c, 98.0L, &t, LimitDecision::RootFirst);
            const int steps = t.BisectionSteps + static_cast<int>(t.BracketMoves.size());
            EXPECT_GE(steps, 20);
            EXPECT_LE(t.CdfEvaluations, 5) << static_cast<double>(c);
            EXPECT_LE(t.QuantileEvaluations, 1) << static_cast<double>(c);
        }
    }
}

// Below a non-centrality of about 3e-6 the computed distribution function is not monotone in it
// (the series takes Φ(-δ) as 1/2 there), so nothing settled elsewhere may decide a step there.
// The statistics in two bands about 1e-12 wide just inside the central t's quantiles (c about
// ±1.98447) send the bisection through such steps; every search there takes the plain path.
TEST(ConfidenceLimits, RootFirstTakesThePlainDecisionsNextToZeroNoncentrality) {
    const long double reproduction = 0xf.e0307908c2097dp-3L;
    for (const long double p : {0.975L, 0.025L}) {
        LimitSearchTrace plain, rootFirst;
        const long double c = p > 0.5L ? reproduction : -reproduction;
        EXPECT_EQ(Noncentrality_limit(p, c, 98.0L, &rootFirst, LimitDecision::RootFirst),
                  Noncentrality_limit(p, c, 98.0L, &plain, LimitDecision::Plain));
        EXPECT_TRUE(SameTrace(plain, rootFirst));
    }
#ifdef NORAV_SANITIZED_BUILD
    constexpr int Reach = 20;
#else
    constexpr int Reach = 300;
#endif
    int searches = 0;
    for (const long double p : {0.975L, 0.025L}) {
        const long double q = tNon_central_t_distribution(98, 0.0L).Quantile(p);
        for (int i = -Reach; i <= Reach; ++i) {
            const long double c = q + i * 1e-14L * (1 + 0.5L * (i % 3));
            LimitSearchTrace plain, rootFirst;
            const long double a = Noncentrality_limit(p, c, 98.0L, &plain, LimitDecision::Plain);
            const long double b =
                Noncentrality_limit(p, c, 98.0L, &rootFirst, LimitDecision::RootFirst);
            EXPECT_EQ(a, b) << "p " << static_cast<double>(p) << " c " << std::hexfloat << c;
            EXPECT_TRUE(SameTrace(plain, rootFirst)) << std::hexfloat << c;
            ++searches;
        }
    }
    EXPECT_GT(searches, 40);
}

}  // namespace
}  // namespace norav::tests
