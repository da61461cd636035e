// Cost of one whole Compute (seven measures with their 95% limits) and of single limit searches.
#include <benchmark/benchmark.h>

#include <array>

#include "compute_rows.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/confidence_limits.hpp"

namespace {

using norav::bench::EarlierSlowest;
using norav::bench::HighToLow;
using norav::bench::LowToHigh;
using norav::bench::Row;
using norav::bench::Scores;
using norav::bench::Slowest;
using norav::bench::Typical;
using norav::bench::WholeNumberGridSlowest;

void BM_Compute(benchmark::State& state, const Row& row) {
    const norav::TScoreVector scores = Scores(row);
    for (auto _ : state) benchmark::DoNotOptimize(norav::Compute_change_statistics(scores));
}
BENCHMARK_CAPTURE(BM_Compute, typical, Typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, low_test_high_retest, LowToHigh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, high_test_low_retest, HighToLow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, slowest_entries, Slowest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, slowest_whole_number_grid_entries, WholeNumberGridSlowest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, earlier_slowest_entries, EarlierSlowest)
    ->Unit(benchmark::kMillisecond);

// One search after another with the same scratch, as a Compute or a batch worker runs them.
void BM_Limit(benchmark::State& state, norav::LimitDecision decision) {
    const long double c = static_cast<long double>(state.range(0));
    norav::LimitScratch scratch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            norav::Noncentrality_limit(0.975L, c, 98.0L, scratch, nullptr, decision));
    }
}
BENCHMARK_CAPTURE(BM_Limit, root_first, norav::LimitDecision::RootFirst)
    ->Arg(-6)
    ->Arg(0)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// A search with a scratch of its own, as a caller without one runs it.
void BM_Limit_own_scratch(benchmark::State& state) {
    const long double c = static_cast<long double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(norav::Noncentrality_limit(0.975L, c, 98.0L));
}
BENCHMARK(BM_Limit_own_scratch)->Arg(-6)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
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
