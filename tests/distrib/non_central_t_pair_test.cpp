// Two distribution functions in one pass (Cdf_with) against two evaluations of Cdf, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distrib/non_central_t_distribution.hpp"
#include "non_central_t_reference.hpp"
#include "numeric/extended.hpp"

namespace norav::tests {
namespace {

// Equal values of the same sign (a zero's too); no NaN is expected, but two would agree.
bool Same_bits(Extended a, Extended b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Non-centralities of every kind: next to zero (within and just outside the central t's band),
// both signs, whole and half-whole λ = δ²/2 (where the start index rounds either way), where the
// lowest index changes, and large.
std::vector<Extended> Noncentralities() {
    std::vector<Extended> deltas = {1e-13_x, 4.9e-12_x,     5.1e-12_x, 1e-6_x, 0.3_x,
                                    1,       1.959963985_x, 3.3_x,     5,      16.5672_x,
                                    25,      101.7_x,       232.19_x};
    for (const Extended k : {0.5_x, 2.5_x, 3.5_x, 40.5_x, 2000.5_x, 7.0_x, 50.0_x}) {
        const Extended at = std::sqrt(2 * k);
        deltas.insert(deltas.end(), {at, std::nextafter(at, 0.0_x), std::nextafter(at, 1e9_x)});
    }
    const std::size_t positive = deltas.size();
    for (std::size_t i = 0; i < positive; ++i) deltas.push_back(-deltas[i]);
    return deltas;
}

// The same pairs as the searches evaluate (a step of the bisection apart), and pairs that share
// nothing: other start indices, other signs, other degrees of freedom.
TEST(NonCentralTPair, IsTwoEvaluationsToTheLastBit) {
    const std::vector<Extended> xs = {-3e9_x, -250,     -203.68_x, -20,   -1.98_x, -1e-3_x,
                                      0,      1e-300_x, 1e-3_x,    0.7_x, 1.98_x,  2,
                                      6,      30,       200,       3e9_x};
    const std::vector<Extended> gaps = {0, 1e-15_x, 9.5e-7_x, 4.7e-7_x, 0.25_x, 3.0_x, -1e-9_x};
    int nearby = 0;
    for (const Extended nu : {98.0_x, 10.0_x, 3.5_x, 2000.0_x}) {
        for (const Extended delta : Noncentralities()) {
            for (const Extended gap : gaps) {
                for (const Extended otherNu : {nu, nu + 1.0_x}) {
                    tNon_central_t_distribution a(nu, delta);
                    tNon_central_t_distribution b(otherNu, delta + gap);
                    tNon_central_t_distribution alone(nu, delta);
                    tNon_central_t_distribution otherAlone(otherNu, delta + gap);
                    for (const Extended x : xs) {
                        const auto [fa, fb] = a.Cdf_with(b, x);
                        SCOPED_TRACE(testing::Message()
                                     << std::hexfloat << "nu " << nu << " delta " << delta
                                     << " gap " << gap << " other nu " << otherNu << " x " << x);
                        EXPECT_TRUE(Same_bits(fa, alone.Cdf(x)));
                        EXPECT_TRUE(Same_bits(fb, otherAlone.Cdf(x)));
                        if (otherNu == nu && gap != 0 && std::fabs(gap) < 1e-6_x) {
                            // Where the pass is shared: the values of the series defined term
                            // by term as well.
                            EXPECT_TRUE(Same_bits(fa, Reference_noncentral_cdf(nu, delta, x)));
                            EXPECT_TRUE(
                                Same_bits(fb, Reference_noncentral_cdf(nu, delta + gap, x)));
                            ++nearby;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(nearby, 1000);
}

// A pair evaluated after the distributions have summed their series before (their weight tables
// filled by repeated evaluations, as in a quantile search) gives the same values again.
TEST(NonCentralTPair, DoesNotDependOnWhatWasEvaluatedBefore) {
    for (const Extended delta : {-175.12_x, 3.3_x, 25.0_x}) {
        tNon_central_t_distribution a(98.0_x, delta);
        tNon_central_t_distribution b(98.0_x, delta + 9.5e-7_x);
        const Extended x = delta * 0.97_x;
        const auto first = a.Cdf_with(b, x);
        for (int i = 0; i < 3; ++i) {
            a.Cdf(x + i);
            b.Cdf(x - i);
            a.Quantile(0.975_x);
        }
        const auto again = a.Cdf_with(b, x);
        EXPECT_TRUE(Same_bits(first.first, again.first));
        EXPECT_TRUE(Same_bits(first.second, again.second));
        EXPECT_TRUE(Same_bits(again.first, a.Cdf(x)));
        EXPECT_TRUE(Same_bits(again.second, b.Cdf(x)));
    }
}

}  // namespace
}  // namespace norav::tests
