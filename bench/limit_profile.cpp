// A fixed amount of work for instruction counts (valgrind --tool=callgrind), which stay
// repeatable on a busy machine where timings do not: `limit_profile compute typical` runs one
// whole Compute of the named entries, `limit_profile limit C` the two limits of statistic C and
// prints what each search evaluated; `limit_profile grid` times a grid of whole-number entries
// and `limit_profile search` every half-point entry and the decimal plateaus, printing the slowest
// of each measure; `limit_profile distinct` computes the distinct rows of the peer comparison.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compute_rows.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/confidence_limits.hpp"
#include "scoring/measure_catalogue.hpp"

namespace {

using norav::MeasureCount;
using norav::bench::Row;

// For each measure, the entry of a grid of a tenth of its range whose limits take longest (the
// best of five timings each), printed as a row for compute_rows.hpp.
int Grid() {
    Row row{};
    double total = 0;
    norav::LimitScratch scratch;  // kept from one computation to the next, as a batch does
    for (int k = 1; k <= MeasureCount; ++k) {
        const double max = norav::Measure(k).MaxScore;
        double slowest = 0;
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const double test = std::round(max * i / 10);
                const double retest = std::round(max * j / 10);
                double best = 1e300;
                for (int rep = 0; rep < 5; ++rep) {
                    const auto start = std::chrono::steady_clock::now();
                    const norav::TChangeResult r = norav::Compute_measure(k, test, retest, scratch);
                    const auto end = std::chrono::steady_clock::now();
                    if (!(r.DeltaLow < r.DeltaHigh)) return 1;
                    best = std::min(best,
                                    std::chrono::duration<double, std::milli>(end - start).count());
                }
                if (best > slowest) {
                    slowest = best;
                    row[static_cast<std::size_t>(k - 1)] = {test, retest};
                }
            }
        }
        const auto& entry = row[static_cast<std::size_t>(k - 1)];
        std::printf("measure %d: %g/%g, %.3f ms\n", k, entry[0], entry[1], slowest);
        total += slowest;
    }
    std::printf("all seven: %.3f ms\n{{", total);
    for (std::size_t k = 0; k < row.size(); ++k) {
        std::printf("%s{%g, %g}", k == 0 ? "" : ", ", row[k][0], row[k][1]);
    }
    std::printf("}}\n");
    return 0;
}

// Best of `repeats` timings of one measure's computation, in milliseconds.
double Time_measure(int k, double test, double retest, int repeats, norav::LimitScratch& scratch) {
    double best = 1e300;
    for (int rep = 0; rep < repeats; ++rep) {
        const auto start = std::chrono::steady_clock::now();
        const norav::TChangeResult r = norav::Compute_measure(k, test, retest, scratch);
        const auto end = std::chrono::steady_clock::now();
        if (!(r.DeltaLow < r.DeltaHigh)) return -1;
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

struct Entry {
    double Test = 0;
    double Retest = 0;
    double Ms = 0;
};

// For each measure, every half-point pair of its range, and for Speed of Information Processing
// also the plateau of test scores 75 to 85 with retest scores 0 to 1 in steps of 0.03 and the
// decimal entries 76.5/5.5 and 78.41/0.12: each timed once, the thirty slowest of each measure
// timed again (best of seven), the slowest printed as a row for compute_rows.hpp.
int Search() {
    Row row{};
    double total = 0;
    norav::LimitScratch scratch;
    for (int k = 1; k <= MeasureCount; ++k) {
        const double max = norav::Measure(k).MaxScore;
        std::vector<Entry> entries;
        for (int i = 0; i <= 2 * max; ++i) {
            for (int j = 0; j <= 2 * max; ++j) entries.push_back({i / 2.0, j / 2.0, 0});
        }
        if (k == MeasureCount) {
            for (int i = 0; i <= 333; ++i) {
                for (int j = 0; j <= 33; ++j) entries.push_back({75 + i * 0.03, j * 0.03, 0});
            }
            entries.push_back({76.5, 5.5, 0});
            entries.push_back({78.41, 0.12, 0});
        }
        for (Entry& e : entries) {
            e.Ms = Time_measure(k, e.Test, e.Retest, 1, scratch);
            if (e.Ms < 0) return 1;
        }
        const std::size_t kept = std::min<std::size_t>(30, entries.size());
        std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept),
                          entries.end(),
                          [](const Entry& a, const Entry& b) { return a.Ms > b.Ms; });
        entries.resize(kept);
        for (Entry& e : entries) e.Ms = Time_measure(k, e.Test, e.Retest, 7, scratch);
        const Entry& slowest =
            *std::max_element(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.Ms < b.Ms; });
        std::printf("measure %d: %g/%g, %.3f ms\n", k, slowest.Test, slowest.Retest, slowest.Ms);
        row[static_cast<std::size_t>(k - 1)] = {slowest.Test, slowest.Retest};
        total += slowest.Ms;
    }
    std::printf("all seven: %.3f ms\n{{", total);
    for (std::size_t k = 0; k < row.size(); ++k) {
        std::printf("%s{%g, %g}", k == 0 ? "" : ", ", row[k][0], row[k][1]);
    }
    std::printf("}}\n");
    return 0;
}

int Usage() {
    std::fputs(
        "usage: limit_profile compute "
        "typical|low_high|high_low|slowest|grid_slowest|earlier_slowest [trace]\n"
        "       limit_profile grid|search\n"
        "       limit_profile distinct\n"
        "       limit_profile limit C [plain|screened]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "grid") == 0) return Grid();
    if (argc == 2 && std::strcmp(argv[1], "search") == 0) return Search();
    if (argc == 2 && std::strcmp(argv[1], "distinct") == 0) {
        // The 64 distinct rows of the comparison with the peer, one Compute each.
        double sum = 0;
        for (const norav::TScoreVector& row : norav::bench::Distinct_rows()) {
            const auto r = norav::Compute_change_statistics(row);
            for (int k = 1; k <= MeasureCount; ++k) sum += r[k].DeltaLow + r[k].DeltaHigh;
        }
        std::printf("%.17g\n", sum);
        return 0;
    }
    if (argc < 3) return Usage();
    if (std::strcmp(argv[1], "compute") == 0) {
        const Row* row = nullptr;
        if (std::strcmp(argv[2], "typical") == 0) row = &norav::bench::Typical;
        if (std::strcmp(argv[2], "low_high") == 0) row = &norav::bench::LowToHigh;
        if (std::strcmp(argv[2], "high_low") == 0) row = &norav::bench::HighToLow;
        if (std::strcmp(argv[2], "slowest") == 0) row = &norav::bench::Slowest;
        if (std::strcmp(argv[2], "earlier_slowest") == 0) row = &norav::bench::EarlierSlowest;
        if (std::strcmp(argv[2], "grid_slowest") == 0) row = &norav::bench::WholeNumberGridSlowest;
        if (row == nullptr) return Usage();
        const auto r = norav::Compute_change_statistics(norav::bench::Scores(*row));
        norav::LimitScratch scratch;
        for (int k = 1; k <= MeasureCount; ++k) {
            std::printf("%d c %.6f limits %.9f %.9f\n", k, static_cast<double>(r[k].NoncentralStat),
                        r[k].DeltaLow, r[k].DeltaHigh);
            if (argc > 3 && std::strcmp(argv[3], "trace") == 0) {
                for (long double p : {0.975L, 0.025L}) {
                    norav::LimitSearchTrace t;
                    norav::Noncentrality_limit(p, r[k].NoncentralStat, 98.0L, scratch, &t);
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
        norav::LimitScratch scratch;
        for (long double p : {0.975L, 0.025L}) {
            norav::LimitSearchTrace t;
            const long double d = norav::Noncentrality_limit(p, c, 98.0L, scratch, &t, decision);
            std::printf("p %.3f delta %.12Lf steps %zu+%d cdf %d quantile %d crossing %d\n",
                        static_cast<double>(p), d, t.BracketMoves.size(), t.BisectionSteps,
                        t.CdfEvaluations, t.QuantileEvaluations, t.CrossingCdfEvaluations);
        }
        return 0;
    }
    return Usage();
}
