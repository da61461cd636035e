/*
 * Pins the start of the uniform generator's sequence, its replay after a reset and its open range.
 * Each draw advances the global seeds, so every test begins by resetting them.
 */
#include "distrib/uniform_random.hpp"

#include <gtest/gtest.h>

#include "given_digits.hpp"

namespace norav::tests {
namespace {

using tests::Matches_given;

TEST(UniformRandom, FirstValuesAfterStartUp) {
    Reset_random_seeds();
    EXPECT_EQ(Random_seed_1, 897183450);
    EXPECT_EQ(Random_seed_2, 1841323562);
    const long double u1 = Uniform_random();
    const long double u2 = Uniform_random();
    // A variate is an integer times a fixed factor, 1120735397 * 4.656613e-10 = 0.52188..., and
    // the product must match in long double.
    EXPECT_EQ(u1, 1120735397.0L * 4.656613e-10L);
    EXPECT_EQ(u2, 376398899.0L * 4.656613e-10L);
    EXPECT_TRUE(Matches_given(u1, "0.521883101923"));
    EXPECT_TRUE(Matches_given(u2, "0.175274400627"));
}

TEST(UniformRandom, ResetReplaysTheSequence) {
    Reset_random_seeds();
    long double first[5];
    for (long double& u : first) u = Uniform_random();
    Reset_random_seeds();
    for (const long double u : first) EXPECT_EQ(Uniform_random(), u);
}

TEST(UniformRandom, StrictlyBetweenZeroAndOne) {
    Reset_random_seeds();
    long double low = 1.0L;
    long double high = 0.0L;
    for (int i = 0; i < 200000; ++i) {
        const long double u = Uniform_random();
        ASSERT_GT(u, 0.0L);
        ASSERT_LT(u, 1.0L);
        low = std::min(low, u);
        high = std::max(high, u);
    }
    // The smallest of 200000 uniforms is about 1/200000 = 5e-6, so 1e-4 leaves ample room.
    EXPECT_LT(low, 1e-4L);
    EXPECT_GT(high, 1.0L - 1e-4L);
}

}  // namespace
}  // namespace norav::tests
