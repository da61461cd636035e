/*
 * Checks the numeric helpers behind argument validation: approximate equality, the integer test,
 * number formatting, the numbered checks and flooring to 32 bits. The formatting cases also matter
 * for the errors, because Check_bound builds its text from Message_text of the number followed by
 * Format_number of the bound. A broken rule arrives as EArgumentError carrying the number, while
 * NaN and a floor that does not fit arrive as ArithmeticError.
 */
#include "distrib/argument_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "distrib/argument_error.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/arithmetic_error.hpp"
#include "support/scoped_locale.hpp"

namespace norav::tests {
namespace {

// The tolerance is absolute, so 4e-12 passes and 6e-12 fails at 1e6 just as at 1. The 1e6 rows
// depend on extended precision: neighbouring doubles there are about 1.2e-10 apart and both
// offsets would vanish.
TEST(NearlyEqual, AbsoluteStrictTolerance) {
    struct Case {
        long double a, b;
        bool expected;
    };
    const Case cases[] = {
        {1.0L, 1.0L + 4e-12L, true},  {1.0L, 1.0L + 6e-12L, false}, {1e6L, 1e6L + 4e-12L, true},
        {1e6L, 1e6L + 6e-12L, false}, {0.0L, -4.9e-12L, true},      {0.0L, 5e-12L, false},
        {-3.0L, -3.0L, true},         {std::nanl(""), 0.0L, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nearly_equal(c.a, c.b), c.expected)
            << static_cast<double>(c.a) << " " << static_cast<double>(c.b);
    }
}

// A deviation of 1e-13 still counts as an integer. Both ends ±2147483647 are excluded.
TEST(IsInteger, RangeAndTolerance) {
    EXPECT_TRUE(Is_integer(3.0000000000001L));
    EXPECT_FALSE(Is_integer(2.5L));
    EXPECT_FALSE(Is_integer(2147483647.0L));  // the range test is strict
    EXPECT_TRUE(Is_integer(2147483646.0L));
    EXPECT_TRUE(Is_integer(-7.0L));
    EXPECT_FALSE(Is_integer(-2147483647.0L));
}

// Rounds to twelve decimals and drops trailing zeros. 0.9999999999996 is 4e-13 short of 1, less
// than half a unit of the last decimal, so the carry runs into the integer part. 1e20 exceeds a
// 64-bit integer.
TEST(FormatNumber, TwelveDecimalsAtMost) {
    struct Case {
        long double x;
        const char* text;
    };
    const Case cases[] = {
        {2147483647.0L, "2147483647"},
        {-2147483647.0L, "-2147483647"},
        {0.5L, "0.5"},
        {1.0L / 3.0L, "0.333333333333"},
        {2.0L / 3.0L, "0.666666666667"},
        {0.0L, "0"},
        {1.0L, "1"},
        {-0.25L, "-0.25"},
        {1.0L / 8192.0L, "0.000122070313"},  // exactly ...3125: the tie goes away from zero
        {-1.0L / 8192.0L, "-0.000122070313"},
        {0.9999999999996L, "1"},
        {-1e-13L, "0"},  // no "-0"
        {1e20L, "100000000000000000000"},
        {123.456L, "123.456"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format_number(c.x), c.text);
}

// The desktop program runs under the user's locale: a decimal point of two bytes there must not
// reach the message texts.
TEST(FormatNumber, TextIsTheSameUnderAMultibyteDecimalPoint) {
    if (!tests::ScopedMultibyteDecimalLocale::Available) GTEST_SKIP() << "no such locale here";
    // Must stay alive through the loop below, so that the formatting runs under this locale.
    tests::ScopedMultibyteDecimalLocale locale;
    ASSERT_TRUE(locale.Ready()) << "localedef could not build ps_AF.UTF-8 (package locales)";
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {0.5L, "0.5"},
        {-0.25L, "-0.25"},
        {2.0L / 3.0L, "0.666666666667"},
        {1e20L, "100000000000000000000"},
        {1.0L / 8192.0L, "0.000122070313"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format_number(c.x), c.text) << c.text;
}

TEST(CheckArgument, RaisesTheTextOfTheNumber) {
    // The first argument is the condition for failure: false returns true, true raises.
    EXPECT_TRUE(Check_argument(false, 1362));
    try {
        Check_argument(true, 1362);
        FAIL() << "no exception";
    } catch (const EArgumentError& e) {
        EXPECT_EQ(e.Number(), 1362);
        EXPECT_STREQ(e.what(), "The mean does not exist for these parameters");
    }
}

TEST(CheckBound, RulesOfEachNumber) {
    // 1301, 1305 and 1309 want value > bound; 1302, 1306 and 1310 want value >= bound; 1303, 1307
    // and 1311 want value < bound; 1315 wants value <= bound. The comparison has no tolerance:
    // 1e-300 passes as greater than 0, and -1e-30 fails as less than 0.
    struct Case {
        int number;
        long double value, bound;
        bool raises;
    };
    const Case cases[] = {
        {1301, 0.0L, 0.0L, true},    {1301, 1e-300L, 0.0L, false}, {1305, -1.0L, 0.0L, true},
        {1309, 2.0L, 1.0L, false},   {1302, -1.0L, 0.0L, true},    {1302, 0.0L, 0.0L, false},
        {1306, -1e-30L, 0.0L, true}, {1310, 5.0L, 5.0L, false},    {1303, 1.0L, 1.0L, true},
        {1303, 0.5L, 1.0L, false},   {1307, 2.0L, 1.0L, true},     {1311, 0.0L, 1.0L, false},
        {1315, 1.001L, 1.0L, true},  {1315, 1.0L, 1.0L, false},    {1300, -9.0L, 9.0L, false},
        {1304, 9.0L, -9.0L, false},  {1361, 5.0L, 0.0L, false},    {1362, 0.0L, 1.0L, false},
    };
    for (const Case& c : cases) {
        if (!c.raises) {
            EXPECT_TRUE(Check_bound(c.number, c.value, c.bound)) << c.number;
            continue;
        }
        try {
            Check_bound(c.number, c.value, c.bound);
            // Unlike FAIL, this does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << c.number << " did not raise";
        } catch (const EArgumentError& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.what(), Message_text(c.number) + Format_number(c.bound));
        }
    }
}

// Compares with literal wording, because the table above builds its expected text from the same
// functions that it tests.
TEST(CheckBound, MessageIsTextAndBound) {
    try {
        Check_bound(1302, -1.0L, 0.0L);
        FAIL() << "no exception";
    } catch (const EArgumentError& e) {
        EXPECT_STREQ(e.what(), "Argument must not be less than 0");
    }
    try {
        Check_bound(1305, -2.0L, 0.0L);
        FAIL() << "no exception";
    } catch (const EArgumentError& e) {
        EXPECT_STREQ(e.what(), "Parameter 2 must be greater than 0");
    }
}

TEST(CheckBound, NanIsAnInvalidOperation) {
    EXPECT_THROW(Check_bound(1301, std::nanl(""), 0.0L), ArithmeticError);
    // A plain value > bound is false for NaN and would let it pass, so NaN needs its own test.
    EXPECT_THROW(Check_bound(1315, 0.5L, std::nanl("")), ArithmeticError);
}

// Truncation would give -2 for -2.5. Both ends of the 32-bit range are accepted.
TEST(FloorInt, TowardsMinusInfinity) {
    struct Case {
        long double x;
        std::int32_t expected;
    };
    const Case cases[] = {
        {2.5L, 2},
        {-2.5L, -3},
        {-3.0L, -3},
        {0.0L, 0},
        {-0.1L, -1},
        {7.999L, 7},
        {2147483647.0L, 2147483647},
        {-2147483648.0L, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(Floor_int(c.x), c.expected);
}

TEST(FloorInt, OutsideThe32BitRangeIsInvalid) {
    EXPECT_THROW(Floor_int(2147483648.0L), ArithmeticError);
    // Floors to -2147483649, one below the smallest 32-bit value.
    EXPECT_THROW(Floor_int(-2147483648.5L), ArithmeticError);
    EXPECT_THROW(Floor_int(1e30L), ArithmeticError);
    EXPECT_THROW(Floor_int(std::nanl("")), ArithmeticError);
}

}  // namespace
}  // namespace norav::tests
