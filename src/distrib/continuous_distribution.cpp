/*
 * Finds a quantile by widening a bracket around the centre, then closing in by Newton steps or
 * bisection. Concrete classes supply Cdf, Density and the moments, and the round count restarts
 * for each loop.
 */
#include "distrib/continuous_distribution.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/extended.hpp"

namespace norav {

namespace {
constexpr Extended Tolerance = 5e-12_x;

void Count_round(std::int64_t& rounds) {
    Check_argument(++rounds > tContinuous_distribution::MostRounds, QuantileLimitMessage);
}
}  // namespace

Extended tContinuous_distribution::Quantile(Extended p) const {
    // Checked before the tolerance test, so -1e-12 raises instead of counting as 0.
    Check_bound(ArgumentMustNotBeLess, p, 0.0_x);
    if (Nearly_equal(p, 0.0_x)) return Support_lower;
    Check_bound(ArgumentMustNotBeGreater, p, 1.0_x);
    if (Nearly_equal(p, 1.0_x)) return Support_upper;

    Extended lower = Support_lower;
    Extended upper = Support_upper;
    const Extended centre = Mean_exists() ? Mean() : (lower + upper) / 2.0_x;
    const Extended halfWidth = Variance_exists() ? 2.0_x * Standard_deviation() : 8.0_x;
    if (upper > centre + halfWidth) upper = centre + halfWidth;
    if (lower < centre - halfWidth) lower = centre - halfWidth;

    std::int64_t rounds = 0;
    while (Cdf(upper) < p) {
        Count_round(rounds);
        // The old upper end has a Cdf below p, so it serves as the new lower end. With centre 10
        // and upper 14, the bracket becomes 14 to 42.
        lower = upper;
        upper = centre + 8.0_x * (upper - centre);
        if (upper > Support_upper) upper = Support_upper;
    }
    // After a step upward lower is already known to lie below the quantile, so the downward search
    // is for a bracket still at its first width.
    if (Nearly_equal(2.0_x * halfWidth, upper - lower)) {
        rounds = 0;
        while (Cdf(lower) > p) {
            Count_round(rounds);
            upper = lower;
            lower = centre + 8.0_x * (lower - centre);
            if (lower < Support_lower) lower = Support_lower;
        }
    }

    Extended x = (lower + upper) / 2.0_x;
    Extended previous;
    rounds = 0;
    do {
        Count_round(rounds);
        const Extended d = Cdf(x) - p;
        const Extended f = Density(x);
        previous = x;
        if (d <= 0.0_x) lower = x;
        if (d >= 0.0_x) upper = x;
        // Takes the Newton step only if it is shorter than half the bracket. x is now one of the
        // ends, so such a step stays inside. A density of 0 fails the test, which also avoids
        // dividing by it.
        if ((upper - lower) * f > std::fabs(2.0_x * d)) {
            x = x - d / f;
        } else {
            x = (lower + upper) / 2.0_x;
        }
    } while (!(std::fabs(x - previous) < Tolerance));
    return x;
}

}  // namespace norav
