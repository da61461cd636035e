#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "distrib/distribution.hpp"

namespace norav::tests {

// Kolmogorov-Smirnov distance between the sample and the distribution's Cdf.
inline double Ks_distance(std::vector<long double> sample, const tDistribution& d) {
    std::sort(sample.begin(), sample.end());
    const double n = static_cast<double>(sample.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const double f = static_cast<double>(d.Cdf(sample[i]));
        worst =
            std::max({worst, f - static_cast<double>(i) / n, static_cast<double>(i + 1) / n - f});
    }
    return worst;
}

// Critical distance at the 0.1% level for a sample of n.
inline double Ks_critical(std::size_t n) { return 1.95 / std::sqrt(static_cast<double>(n)); }

}  // namespace norav::tests
