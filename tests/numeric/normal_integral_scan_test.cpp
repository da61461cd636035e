// The normal integral against an accurate one over every argument the report can reach (its
// percent limits come from deviates up to about 46). Simpson's stopping test compares two
// successive estimates; where their difference changes sign they agree by chance, however coarse
// they are. The scan visits a fine grid and, at every stage, every such sign change between two
// grid points, where a stop on chance agreement would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "numeric/metrics_papers.hpp"

namespace norav::tests {
namespace {

constexpr int MostStages = 20;
constexpr double Step = 1.0 / 512;  // of the grid
constexpr double Widest = 46.0;

// 0.5 plus the integral of the density with its 8-digit factor, from erf: what Normal_cdf
// approximates (it levels off at 0.99999999950, not at 1).
long double Reference(double x) {
    const long double pi = 3.141592653589793238462643383279502884L;
    return 0.5L + 0.39894228L * std::sqrt(2.0L * pi) * 0.5L * std::erf(x / std::sqrt(2.0L));
}

// The Simpson estimates S_1 .. S_stages of the integral from 0 to x, as the routine forms them.
std::vector<long double> Simpson_estimates(double x, int stages) {
    TrapezoidState state;
    std::vector<long double> s;
    long double t = -1e30L;
    for (int j = 1; j <= stages; ++j) {
        const long double tPrev = t;
        t = Trapezoid_stage(state, j, 0.0, x);
        s.push_back((4.0L * t - tPrev) / 3.0L);
    }
    return s;
}

// How many stages it takes for two successive estimates to be accurate beyond doubt: no stop
// later than that can be far off.
int Stages_until_accurate(double x) {
    const long double exact = Reference(x) - 0.5L;
    TrapezoidState state;
    long double t = -1e30L;
    int accurate = 0;
    for (int j = 1; j <= MostStages; ++j) {
        const long double tPrev = t;
        t = Trapezoid_stage(state, j, 0.0, x);
        const long double s = (4.0L * t - tPrev) / 3.0L;
        accurate = std::fabs(s - exact) < 1e-10L ? accurate + 1 : 0;
        if (accurate == 2) return j;
    }
    return MostStages;
}

// The difference that the stopping test after stage j looks at, S_j - S_(j-1).
long double Stage_difference(double x, int j) {
    const std::vector<long double> s = Simpson_estimates(x, j);
    return s[j - 1] - s[j - 2];
}

struct ScanResult {
    double largestError = 0;
    double at = 0;
    int signChanges = 0;
};

void Check(double x, ScanResult& result) {
    const double error = std::fabs(static_cast<double>(Normal_cdf(x) - Reference(x)));
    if (error > result.largestError) {
        result.largestError = error;
        result.at = x;
    }
}

TEST(NormalIntegralScan, AgreesWithTheAccurateIntegralEverywhere) {
    ScanResult result;
    struct GridPoint {
        double x;
        int stages;
        std::vector<long double> estimates;
    };
    auto at = [](double x) {
        const int stages = Stages_until_accurate(x);
        return GridPoint{x, stages, Simpson_estimates(x, stages)};
    };
    GridPoint left = at(Step);
    for (int i = 2; i * Step <= Widest; ++i) {
        Check(left.x, result);
        GridPoint right = at(i * Step);
        const int common = std::min(left.stages, right.stages);
        // The test after stage 1 can never pass; from stage 2 on, find where S_j - S_(j-1)
        // changes sign and look at the integral there.
        for (int j = 3; j <= common; ++j) {
            const long double dl = left.estimates[j - 1] - left.estimates[j - 2];
            const long double dr = right.estimates[j - 1] - right.estimates[j - 2];
            if ((dl < 0) == (dr < 0)) continue;
            ++result.signChanges;
            double lo = left.x;
            double hi = right.x;
            while (true) {
                const double mid = lo + (hi - lo) / 2;
                if (mid <= lo || mid >= hi) break;
                if ((Stage_difference(mid, j) < 0) == (dl < 0)) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            // The window of chance agreement is about 1e-6 of the integral wide around the
            // root: its middle and the doubles around it.
            double x = lo;
            for (int k = 0; k < 4; ++k) x = std::nextafter(x, 0.0);
            for (int k = 0; k < 9; ++k, x = std::nextafter(x, Widest)) Check(x, result);
        }
        left = std::move(right);
    }
    std::cout << "normal integral, 0 to " << Widest << ": largest error " << result.largestError
              << " at " << result.at << " (" << result.signChanges << " sign changes visited)\n";
    EXPECT_GT(result.signChanges, 100);
    // The percent limits print two decimals of 100 times this.
    EXPECT_LT(result.largestError, 1e-7);
}

}  // namespace
}  // namespace norav::tests
