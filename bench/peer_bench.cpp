// Per distinct row: the whole Compute against a direct root finder over the non-centrality built
// on Boost.Math's non-central t (TOMS 748 on δ until the bracket is narrower than 1e-6, the
// width at which the limit search stops). The peer is a yardstick only; it is never used for
// results.
#include <benchmark/benchmark.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

#include "compute_rows.hpp"
#include "scoring/change_statistics.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"

namespace {

using norav::MeasureCount;

const std::vector<norav::TScoreVector>& Rows() {
    static const std::vector<norav::TScoreVector> rows = norav::bench::Distinct_rows();
    return rows;
}

void BM_Distinct_row_compute(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(norav::Compute_change_statistics(Rows()[i++ % Rows().size()]));
    }
}
BENCHMARK(BM_Distinct_row_compute)->Unit(benchmark::kMillisecond);

// The non-centrality at which the non-central t's distribution function at c equals p.
double Peer_limit(double p, double c) {
    const double scale = std::sqrt(1 + c * c / 196);
    auto f = [&](double delta) {
        return boost::math::cdf(boost::math::non_central_t_distribution<double>(98, delta), c) - p;
    };
    auto narrow = [](double a, double b) { return std::fabs(b - a) < 1e-6; };
    std::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(f, c - 8 * scale - 2, c + 8 * scale + 2,
                                                          narrow, iterations);
    return (a + b) / 2;
}

void BM_Distinct_row_boost_peer(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const norav::TScoreVector& row = Rows()[i++ % Rows().size()];
        for (int k = 1; k <= MeasureCount; ++k) {
            const double c = static_cast<double>(
                norav::Change_point_estimates(k, norav::Transformed_test(k, row.Test[k]),
                                              norav::Transformed_retest(k, row.Retest[k]))
                    .NoncentralStat);
            benchmark::DoNotOptimize(Peer_limit(0.975, c));
            benchmark::DoNotOptimize(Peer_limit(0.025, c));
        }
    }
}
BENCHMARK(BM_Distinct_row_boost_peer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
