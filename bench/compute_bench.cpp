// Cost of one whole Compute (seven measures with their 95% limits) and of single limit searches.
#include <benchmark/benchmark.h>

#include <array>

#include "scoring/compute_command.hpp"
#include "scoring/confidence_limits.hpp"

namespace {

using norav::MeasureCount;
using Row = std::array<std::array<double, 2>, MeasureCount>;

norav::TScoreVector Scores(const Row& row) {
    norav::TScoreVector s;
    for (int k = 1; k <= MeasureCount; ++k) {
        s.Test[k] = row[static_cast<std::size_t>(k - 1)][0];
        s.Retest[k] = row[static_cast<std::size_t>(k - 1)][1];
    }
    return s;
}

// Everyday entries: retest scores near their predictions.
const Row Typical = {{{40, 45}, {20, 30}, {30, 35}, {25, 27}, {50, 55}, {30, 35}, {76, 80}}};
// The slowest corners of the valid ranges: the largest statistics, far from prediction.
const Row LowToHigh = {{{0, 80}, {0, 80}, {0, 60}, {0, 60}, {0, 75}, {0, 45}, {0, 120}}};
const Row HighToLow = {{{80, 0}, {80, 0}, {60, 0}, {60, 0}, {75, 0}, {45, 0}, {120, 0}}};
// The slowest entry of each measure found on a grid of a tenth of its range: the largest
// statistics (|c| up to about 200 for Speed of Information Processing at 84/0).
const Row Slowest = {{{64, 8}, {64, 0}, {30, 60}, {24, 60}, {56, 0}, {40, 4}, {84, 0}}};

void BM_Compute(benchmark::State& state, const Row& row) {
    const norav::TScoreVector scores = Scores(row);
    for (auto _ : state) benchmark::DoNotOptimize(norav::Compute_change_statistics(scores));
}
BENCHMARK_CAPTURE(BM_Compute, typical, Typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, low_test_high_retest, LowToHigh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, high_test_low_retest, HighToLow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, slowest_grid_entries, Slowest)->Unit(benchmark::kMillisecond);

void BM_Limit(benchmark::State& state, norav::LimitDecision decision) {
    const long double c = static_cast<long double>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(norav::Noncentrality_limit(0.975L, c, 98.0L, nullptr, decision));
    }
}
BENCHMARK_CAPTURE(BM_Limit, root_first, norav::LimitDecision::RootFirst)
    ->Arg(-6)
    ->Arg(0)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Limit, screened, norav::LimitDecision::Screened)
    ->Arg(-6)
    ->Arg(0)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Limit, plain, norav::LimitDecision::Plain)
    ->Arg(-6)
    ->Arg(0)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
