// A fixed amount of work for instruction counts (valgrind --tool=callgrind), which stay
// repeatable on a busy machine where timings do not: `limit_profile compute typical` runs one
// whole Compute of the named entries, `limit_profile limit C` the two limits of statistic C and
// prints what each search evaluated.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scoring/compute_command.hpp"
#include "scoring/confidence_limits.hpp"

namespace {

using norav::MeasureCount;
using Row = std::array<std::array<double, 2>, MeasureCount>;

// The rows of compute_bench.
const Row Typical = {{{40, 45}, {20, 30}, {30, 35}, {25, 27}, {50, 55}, {30, 35}, {76, 80}}};
const Row LowToHigh = {{{0, 80}, {0, 80}, {0, 60}, {0, 60}, {0, 75}, {0, 45}, {0, 120}}};
const Row HighToLow = {{{80, 0}, {80, 0}, {60, 0}, {60, 0}, {75, 0}, {45, 0}, {120, 0}}};
const Row Slowest = {{{64, 8}, {64, 0}, {30, 60}, {24, 60}, {56, 0}, {40, 4}, {84, 0}}};

int Usage() {
    std::fputs(
        "usage: limit_profile compute typical|low_high|high_low|slowest [trace]\n"
        "       limit_profile limit C [plain|screened]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    if (std::strcmp(argv[1], "compute") == 0) {
        const Row* row = nullptr;
        if (std::strcmp(argv[2], "typical") == 0) row = &Typical;
        if (std::strcmp(argv[2], "low_high") == 0) row = &LowToHigh;
        if (std::strcmp(argv[2], "high_low") == 0) row = &HighToLow;
        if (std::strcmp(argv[2], "slowest") == 0) row = &Slowest;
        if (row == nullptr) return Usage();
        norav::TScoreVector s;
        for (int k = 1; k <= MeasureCount; ++k) {
            s.Test[k] = (*row)[static_cast<std::size_t>(k - 1)][0];
            s.Retest[k] = (*row)[static_cast<std::size_t>(k - 1)][1];
        }
        const auto r = norav::Compute_change_statistics(s);
        for (int k = 1; k <= MeasureCount; ++k) {
            std::printf("%d c %.6f limits %.9f %.9f\n", k, static_cast<double>(r[k].NoncentralStat),
                        r[k].DeltaLow, r[k].DeltaHigh);
            if (argc > 3 && std::strcmp(argv[3], "trace") == 0) {
                for (long double p : {0.975L, 0.025L}) {
                    norav::LimitSearchTrace t;
                    norav::Noncentrality_limit(p, r[k].NoncentralStat, 98.0L, &t);
                    std::printf("  p %.3f cdf %d quantile %d\n", static_cast<double>(p),
                                t.CdfEvaluations, t.QuantileEvaluations);
                }
            }
        }
        return 0;
    }
    if (std::strcmp(argv[1], "limit") == 0) {
        const long double c = std::strtold(argv[2], nullptr);
        norav::LimitDecision decision = norav::LimitDecision::RootFirst;
        if (argc > 3 && std::strcmp(argv[3], "plain") == 0) decision = norav::LimitDecision::Plain;
        if (argc > 3 && std::strcmp(argv[3], "screened") == 0) {
            decision = norav::LimitDecision::Screened;
        }
        for (long double p : {0.975L, 0.025L}) {
            norav::LimitSearchTrace t;
            const long double d = norav::Noncentrality_limit(p, c, 98.0L, &t, decision);
            std::printf("p %.3f delta %.12Lf steps %zu+%d cdf %d quantile %d crossing %d\n",
                        static_cast<double>(p), d, t.BracketMoves.size(), t.BisectionSteps,
                        t.CdfEvaluations, t.QuantileEvaluations, t.CrossingCdfEvaluations);
        }
        return 0;
    }
    return Usage();
}
