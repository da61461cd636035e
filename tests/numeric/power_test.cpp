#include "numeric/power.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "numeric/arithmetic_error.hpp"

namespace norav::tests {
namespace {

TEST(IntPower, SquaringAndReciprocal) {
    EXPECT_EQ(Int_power(2.0L, -3), 0.125L);
    EXPECT_EQ(Int_power(0.0L, 0), 1.0L);
    EXPECT_EQ(Int_power(3.0L, 5), 243.0L);
    EXPECT_EQ(Int_power(-2.0L, 3), -8.0L);
    EXPECT_THROW(Int_power(0.0L, -1), ArithmeticError);
    EXPECT_THROW(Int_power(10.0L, 5000), ArithmeticError);   // beyond the extended range
    EXPECT_THROW(Int_power(10.0L, -5000), ArithmeticError);  // the product overflows first
    EXPECT_EQ(Int_power(1e-3000L, 2), 0.0L);                 // underflow becomes 0
}

TEST(RealPower, Cases) {
    EXPECT_EQ(Real_power(0.0L, 0.0L), 1.0L);
    EXPECT_EQ(Real_power(0.0L, 2.5L), 0.0L);
    EXPECT_EQ(Real_power(-2.0L, 3.0L), -8.0L);  // whole exponent takes the squaring path
    EXPECT_THROW(Real_power(-8.0L, 1.0L / 3.0L), ArithmeticError);
    EXPECT_THROW(Real_power(0.0L, -1.0L), ArithmeticError);
    // Fractional exponent: exp(exponent * ln base), bit for bit.
    volatile long double base = 41.0L, exponent = 2.208L;  // keep the compiler from folding
    EXPECT_EQ(Real_power(base, exponent), std::exp(exponent * std::log(base)));
    EXPECT_NEAR(static_cast<double>(Real_power(41.0L, 2.208L)), 3639.37, 0.005);
}

TEST(IntegerPower, Cases) {
    EXPECT_EQ(Integer_power(10, 0), 1);
    EXPECT_EQ(Integer_power(10, 5), 100000);
    EXPECT_EQ(Integer_power(10, 9), 1000000000);
    EXPECT_EQ(Integer_power(10, -2), 1);
}

}  // namespace
}  // namespace norav::tests
