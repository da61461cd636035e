#include "distrib/continuous_distribution.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/message_texts.hpp"

namespace norav {

namespace {
constexpr long double Tolerance = 5e-12L;

void Count_round(std::int64_t& rounds) {
    Check_argument(++rounds > tContinuous_distribution::MostRounds, QuantileLimitMessage);
}
}  // namespace

long double tContinuous_distribution::Quantile(long double p) const {
    Check_bound(ArgumentMustNotBeLess, p, 0.0L);
    if (Nearly_equal(p, 0.0L)) return Support_lower;
    Check_bound(ArgumentMustNotBeGreater, p, 1.0L);
    if (Nearly_equal(p, 1.0L)) return Support_upper;

    long double lower = Support_lower;
    long double upper = Support_upper;
    const long double centre = Mean_exists() ? Mean() : (lower + upper) / 2.0L;
    const long double halfWidth = Variance_exists() ? 2.0L * Standard_deviation() : 8.0L;
    if (upper > centre + halfWidth) upper = centre + halfWidth;
    if (lower < centre - halfWidth) lower = centre - halfWidth;

    std::int64_t rounds = 0;
    while (Cdf(upper) < p) {
        Count_round(rounds);
        lower = upper;
        upper = centre + 8.0L * (upper - centre);
        if (upper > Support_upper) upper = Support_upper;
    }
    if (Nearly_equal(2.0L * halfWidth, upper - lower)) {
        rounds = 0;
        while (Cdf(lower) > p) {
            Count_round(rounds);
            upper = lower;
            lower = centre + 8.0L * (lower - centre);
            if (lower < Support_lower) lower = Support_lower;
        }
    }

    long double x = (lower + upper) / 2.0L;
    long double previous;
    rounds = 0;
    do {
        Count_round(rounds);
        const long double d = Cdf(x) - p;
        const long double f = Density(x);
        previous = x;
        if (d <= 0.0L) lower = x;
        if (d >= 0.0L) upper = x;
        if ((upper - lower) * f > std::fabs(2.0L * d)) {
            x = x - d / f;
        } else {
            x = (lower + upper) / 2.0L;
        }
    } while (!(std::fabs(x - previous) < Tolerance));
    return x;
}

}  // namespace norav
