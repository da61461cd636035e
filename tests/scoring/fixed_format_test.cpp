#include "scoring/fixed_format.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "support/scoped_locale.hpp"

namespace norav::tests {
namespace {

struct FixedCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

class FormatFixed : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixed, MatchesExpectedText) {
    const FixedCase& c = GetParam();
    volatile double value = c.value;  // keep the compiler from folding the conversion
    EXPECT_EQ(Format_fixed(value, c.width, c.decimals), c.expected)
        << "value " << c.value << " width " << c.width << " decimals " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFixed,
                         ::testing::Values(
                             // Ties round away from zero (printf would round these to even).
                             FixedCase{12.5, 0, 0, "13"}, FixedCase{-12.5, 0, 0, "-13"},
                             FixedCase{0.5, 0, 0, "1"}, FixedCase{-0.5, 0, 0, "-1"},
                             FixedCase{0.125, 0, 2, "0.13"}, FixedCase{-0.125, 0, 2, "-0.13"},
                             // The double nearest 2.675 is 2.67499999999999982..., below the tie.
                             FixedCase{2.675, 0, 2, "2.67"}, FixedCase{1.005, 0, 2, "1.00"},
                             // ...and the one nearest 0.005 is 0.00500000000000000010..., above it.
                             FixedCase{0.005, 0, 2, "0.01"}, FixedCase{99.995, 0, 2, "100.00"},
                             // Nothing that rounds to zero carries a sign.
                             FixedCase{-0.004, 0, 2, "0.00"}, FixedCase{-0.4, 0, 0, "0"},
                             FixedCase{-0.0, 3, 0, "  0"}, FixedCase{-1e-300, 0, 3, "0.000"},
                             FixedCase{0.0, 3, 2, "0.00"}, FixedCase{4e-5, 0, 2, "0.00"},
                             // Right-justified in the width; wider numbers widen the field.
                             FixedCase{-5, 3, 0, " -5"}, FixedCase{100, 3, 2, "100.00"},
                             FixedCase{75, 3, 3, "75.000"}, FixedCase{-5, 3, 3, "-5.000"},
                             FixedCase{43.59, 8, 0, "      44"},
                             FixedCase{26.08, 12, 2, "       26.08"}, FixedCase{30, 6, 0, "    30"},
                             FixedCase{7, 1, 0, "7"}, FixedCase{999.9999, 0, 2, "1000.00"},
                             FixedCase{9.5, 2, 0, "10"}, FixedCase{1e6, 6, 0, "1000000"},
                             FixedCase{-1234567.25, 0, 1, "-1234567.3"},
                             // Digits beyond the 18th significant one print as zeros.
                             FixedCase{1e23, 0, 0, "99999999999999991600000"},
                             FixedCase{0.1, 0, 20, "0.10000000000000000600"}));

// The desktop program runs under the user's locale; a decimal point of two bytes there must not
// move a digit.
TEST(FormatFixedLocale, TextIsTheSameUnderAMultibyteDecimalPoint) {
    if (!tests::ScopedMultibyteDecimalLocale::Available) GTEST_SKIP() << "no such locale here";
    tests::ScopedMultibyteDecimalLocale locale;
    ASSERT_TRUE(locale.Ready()) << "localedef could not build ps_AF.UTF-8 (package locales)";
    EXPECT_EQ(Format_fixed(40, 6, 0), "    40");
    EXPECT_EQ(Format_fixed(37.74, 0, 2), "37.74");
    EXPECT_EQ(Format_fixed(-4.5, 3, 0), " -5");
    EXPECT_EQ(Format_fixed(2.675, 0, 2), "2.67");
    EXPECT_EQ(Format_fixed(1e-7, 0, 2), "0.00");
    EXPECT_EQ(Format_fixed(1e23, 0, 0), "99999999999999991600000");
}

TEST(FormatFixedErrors, NonFiniteValuesAreRejected) {
    volatile double inf = std::numeric_limits<double>::infinity();
    volatile double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(Format_fixed(inf, 6, 0), std::invalid_argument);
    EXPECT_THROW(Format_fixed(-inf, 6, 0), std::invalid_argument);
    EXPECT_THROW(Format_fixed(nan, 3, 2), std::invalid_argument);
    EXPECT_THROW(Format_fixed(1.0, 3, -1), std::invalid_argument);
}

}  // namespace
}  // namespace norav::tests
