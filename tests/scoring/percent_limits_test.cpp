// The percent limits are the normal integral of the T limits' deviates: whatever the entries,
// they print as 100 Φ of those deviates does. Entries where two coarse Simpson estimates agree
// by chance used to stop the integral early and print limits off by 5 percent, or inverted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/metrics_papers.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/fixed_format.hpp"

namespace norav::tests {
namespace {

// 100 Φ(z), accurately.
double Percent_below(long double z) {
    return static_cast<double>(50.0L * std::erfc(-z / std::sqrt(2.0L)));
}

std::string Printed(double percent) { return Format_fixed(percent, 3, 2); }

struct Entry {
    int measure;
    double test;
    double retest;
    const char* low;  // the percent limits as they must print
    const char* high;
};

TEST(PercentLimits, PrintAsTheNormalIntegralOfTheirTscoreLimits) {
    for (const Entry& e : {
             Entry{7, 5, 80.163, "100.00", "100.00"},  // printed 94.63 to 100.00
             Entry{2, 78, 1.4125, "0.00", "0.00"},     // printed 5.37 to 0.00
             Entry{7, 0, 109.28, "100.00", "100.00"},  // printed 100.00 to 94.63
             Entry{3, 30, 35, "19.45", "33.41"},       // an ordinary case keeps its digits
         }) {
        const TChangeResult r = Compute_measure(e.measure, e.test, e.retest);
        SCOPED_TRACE(testing::Message()
                     << "measure " << e.measure << " " << e.test << " / " << e.retest);
        EXPECT_EQ(Printed(r.PercentLow), e.low);
        EXPECT_EQ(Printed(r.PercentHigh), e.high);
        EXPECT_EQ(Printed(r.PercentLow), Printed(Percent_below((r.TscoreLow - 50.0L) / 10.0L)));
        EXPECT_EQ(Printed(r.PercentHigh), Printed(Percent_below((r.TscoreHigh - 50.0L) / 10.0L)));
        EXPECT_LE(r.PercentLow, r.PercentHigh);
    }
}

// The windows where the early stop came off most (by 5e-2 at T limits of about 115.986, 181.972
// and 313.945, by 1.4e-5 at 65.197, 2e-7 at 66.901) and their mirrors: across each, the
// integral agrees with Φ.
TEST(PercentLimits, TheEarlyStopWindowsAgreeWithPhi) {
    for (const double centre : {6.5986135, 13.197227, 26.394454, 1.5197193, 1.6901}) {
        for (const double sign : {1.0, -1.0}) {
            for (int i = -300; i <= 300; ++i) {
                const double z = sign * (centre + i * 1e-7);
                EXPECT_NEAR(100.0 * Normal_cdf(z), Percent_below(z), 1e-5) << z;
            }
        }
    }
}

}  // namespace
}  // namespace norav::tests
