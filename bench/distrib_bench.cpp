// Non-central t on 98 degrees of freedom, as the confidence-limit search uses it: Cdf and
// Density at x = δ and Quantile(0.975), for δ = 1, 5, 25 and 250. The "terms" counter is the
// number of series terms one evaluation sums.
//
// Warm: the parameters stay, so what depends on ν and δ alone is already kept and each call
// costs only what depends on x. Cold: Set_parameters before every call, as after each step of
// the search, so the call also computes those constants.
#include <benchmark/benchmark.h>

#include "distrib/non_central_t_distribution.hpp"

namespace {

using norav::tNon_central_t_distribution;

constexpr long double Nu = 98.0L;

long double Delta(const benchmark::State& state) {
    return static_cast<long double>(state.range(0));
}

using Evaluation = long double (tNon_central_t_distribution::*)(long double) const;

// Cdf or Density at x = δ; cold sets the parameters again before every call.
void BM_Evaluation(benchmark::State& state, Evaluation evaluate, bool cold) {
    const long double delta = Delta(state);
    tNon_central_t_distribution t(Nu, delta);
    for (auto _ : state) {
        if (cold) t.Set_parameters(Nu, delta, 0.0L);
        benchmark::DoNotOptimize((t.*evaluate)(delta));
    }
    state.counters["terms"] = static_cast<double>(t.Last_term_count());
}

// One step of the confidence-limit search: new parameters, then the quantile.
void BM_Quantile_975(benchmark::State& state) {
    const long double delta = Delta(state);
    tNon_central_t_distribution t(Nu, delta);
    for (auto _ : state) {
        t.Set_parameters(Nu, delta, 0.0L);
        benchmark::DoNotOptimize(t.Quantile(0.975L));
    }
}

BENCHMARK_CAPTURE(BM_Evaluation, Cdf_warm, &tNon_central_t_distribution::Cdf, false)
    ->Arg(1)
    ->Arg(5)
    ->Arg(25)
    ->Arg(250);
BENCHMARK_CAPTURE(BM_Evaluation, Cdf_cold, &tNon_central_t_distribution::Cdf, true)
    ->Arg(1)
    ->Arg(5)
    ->Arg(25)
    ->Arg(250);
BENCHMARK_CAPTURE(BM_Evaluation, Density_warm, &tNon_central_t_distribution::Density, false)
    ->Arg(1)
    ->Arg(5)
    ->Arg(25)
    ->Arg(250);
BENCHMARK_CAPTURE(BM_Evaluation, Density_cold, &tNon_central_t_distribution::Density, true)
    ->Arg(1)
    ->Arg(5)
    ->Arg(25)
    ->Arg(250);
BENCHMARK(BM_Quantile_975)->Arg(1)->Arg(5)->Arg(25)->Arg(250);

}  // namespace

BENCHMARK_MAIN();
