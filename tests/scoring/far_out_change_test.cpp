// T scores of changes far beyond the normative spread, against exact values computed here with
// 50-digit arithmetic, independently of the program's own distribution routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>

#include "scoring/change_statistics.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/fixed_format.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

using Big = boost::multiprecision::cpp_bin_float_50;

// 50 + 10 z, with z the normal deviate of the t probability on 98 degrees of freedom, taken from
// the smaller tail so that no digit is lost next to 1.
double Exact_tscore(double tstat) {
    const boost::math::students_t_distribution<Big> t(98);
    const Big lower = boost::math::cdf(t, Big(tstat));
    const Big smaller = lower < 0.5 ? lower : Big(1) - lower;
    Big z = boost::math::quantile(boost::math::normal_distribution<Big>(), smaller);
    if (lower >= 0.5) z = -z;
    return static_cast<double>(50 + 10 * z);
}

TChangeResult Change_of(int k, double test, double retest) {
    return Change_point_estimates(k, Transformed_test(k, test), Transformed_retest(k, retest));
}

struct FarCase {
    double test;
    double retest;
    double tscore;        // exact, to the two decimals given
    const char* printed;  // as the report prints it
};

// Speed of Information Processing reaches |t| of about 25, where the series of the t
// distribution holds only rounding residue.
TEST(FarOutChange, SpeedOfInformationProcessingPrintsTheExactTscore) {
    for (const FarCase& c :
         {FarCase{76, 0, -77.02, "     -77"}, FarCase{76.1, 0, -77.06, "     -77"},
          FarCase{118, 0, -88.41, "     -88"}, FarCase{0, 110, 137.09, "     137"}}) {
        const TChangeResult r = Change_of(7, c.test, c.retest);
        EXPECT_NEAR(r.Tscore, c.tscore, 0.005) << c.test << " / " << c.retest;
        EXPECT_EQ(Format_fixed(r.Tscore, 8, 0), c.printed) << c.test << " / " << c.retest;
        EXPECT_EQ(Format_fixed(r.PercentLower, 12, 2),
                  c.retest == 0 ? "        0.00" : "      100.00");
    }
}

// The whole-score pairs of every measure whose statistic is largest in size (beyond 5, or beyond
// three quarters of the measure's largest where that is smaller): the T score is within 1e-4 of
// the exact one (the normal quantile's own error far out) and prints the same.
TEST(FarOutChange, EveryMeasuresFarPairsMatchExactValues) {
    for (int k = 1; k <= MeasureCount; ++k) {
        const int most = static_cast<int>(Measure(k).MaxScore);
        double largest = 0;
        for (int test = 0; test <= most; ++test) {
            for (int retest = 0; retest <= most; ++retest) {
                largest = std::max(largest, std::fabs(Change_of(k, test, retest).TStat));
            }
        }
        const double bound = std::min(5.0, 0.75 * largest);
        int checked = 0;
        for (int test = 0; test <= most; ++test) {
            for (int retest = 0; retest <= most; ++retest) {
                const TChangeResult r = Change_of(k, test, retest);
                if (std::fabs(r.TStat) <= bound) continue;
                ++checked;
                const double exact = Exact_tscore(r.TStat);
                ASSERT_NEAR(r.Tscore, exact, 1e-4)
                    << "measure " << k << ", " << test << " / " << retest << ", t " << r.TStat;
                if (std::fabs(std::fabs(exact - std::trunc(exact)) - 0.5) > 1e-4) {
                    ASSERT_EQ(Format_fixed(r.Tscore, 8, 0), Format_fixed(exact, 8, 0))
                        << "measure " << k << ", " << test << " / " << retest;
                }
            }
        }
        EXPECT_GT(checked, 10) << "measure " << k;
    }
}

// The whole Compute goes through with the limits: 118 / 0 carries the exact T score.
TEST(FarOutChange, ComputeOfTheFarthestEntry) {
    const TChangeResult r = Compute_measure(7, 118, 0);
    EXPECT_EQ(Format_fixed(r.Tscore, 8, 0), "     -88");
    EXPECT_LT(r.TscoreLow, r.TscoreHigh);
    EXPECT_LT(r.PercentLow, r.PercentHigh);
}

}  // namespace
}  // namespace norav::tests
