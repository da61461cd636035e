#pragma once

#include <cstdint>

#include "distrib/distribution.hpp"
#include "numeric/extended.hpp"

namespace norav {

// Base of the continuous distributions: supplies the quantile by a bracketing search and a
// safeguarded Newton iteration on Cdf and Density.
class tContinuous_distribution : public tDistribution {
  public:
    // The x where Cdf reaches p, 0 <= p <= 1 (EArgumentError 1302 below 0, 1315 above 1).
    // Within 5e-12 of 0 or 1 it returns the end of the support without evaluating Cdf.
    Extended Quantile(Extended p) const override;

    // Rounds any one loop of the search may take before it gives up with EArgumentError
    // (QuantileLimitMessage). Each expansion multiplies the bracket's distance from its centre
    // by 8, so some 11000 steps would span the whole extended range (the library's searches
    // take at most about 10); the iteration halves the bracket or takes a Newton step inside
    // it and ends within 100 rounds for the library's distributions. Only a search that cannot
    // move any more reaches the limit: a bracket that collapsed to a point by rounding, a
    // quantile beyond the end of the support (heavy tails), or a Density that does not match
    // Cdf.
    static constexpr std::int64_t MostRounds = 100000;

  protected:
    using tDistribution::tDistribution;
};

}  // namespace norav
