// Both sources of digits give the same text, in the C locale and under a locale whose decimal
// point is two bytes: the browser's build takes printf's, the others the standard library's.
#include "numeric/number_text.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scoped_locale.hpp"

namespace norav::tests {
namespace {

// The fixed seed gives the same values on each run, so a failure can be repeated. The values are
// zero or positive, since the sign bit is cleared from the random patterns; the caller negates
// them where it wants a sign.
std::vector<double> Values() {
    std::vector<double> v = {0.0,           0.5,           1.0,
                             2.5,           0.1,           1e-5,
                             123456789.125, 1.0 / 3.0,     0.999999999999999944,
                             9.5e-13,       DBL_MIN,       DBL_TRUE_MIN,
                             DBL_MAX,       100.0 - 1e-13, 98.765432109876543,
                             5e-324};
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 2000; ++i) {
        // Any finite bit pattern: every exponent, every mantissa.
        std::uint64_t bits = random() & ~(std::uint64_t{1} << 63);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        // A pattern whose exponent bits are all set is an infinity or a NaN and is dropped, so
        // fewer than 2000 values may be added.
        if (std::isfinite(x)) v.push_back(x);
    }
    return v;
}

void Expect_sources_agree() {
    if (Default_digit_source() != DigitSource::Standard) GTEST_SKIP() << "no to_chars here";
    for (const double x : Values()) {
        EXPECT_EQ(Scientific_digits(x, 17, DigitSource::Printf),
                  Scientific_digits(x, 17, DigitSource::Standard))
            << x;
        for (const int digits : {17, 6}) {
            std::string printfText;
            std::string standardText;
            Append_general_digits(printfText, -x, digits, DigitSource::Printf);
            Append_general_digits(standardText, -x, digits, DigitSource::Standard);
            EXPECT_EQ(printfText, standardText) << x << " " << digits;
        }
        EXPECT_EQ(Shortest_plain_digits(x, DigitSource::Printf),
                  Shortest_plain_digits(x, DigitSource::Standard))
            << x;
        if (std::fabs(x) < 1e30) {
            EXPECT_EQ(Fixed_digits(x, 120, DigitSource::Printf),
                      Fixed_digits(x, 120, DigitSource::Standard))
                << x;
        }
    }
    const long double extended = 0.1L;  // not a double: the extended digits come through
    EXPECT_EQ(Fixed_digits(extended, 30, DigitSource::Printf),
              Fixed_digits(extended, 30, DigitSource::Standard));
}

TEST(NumberText, BothSourcesGiveTheSameDigits) { Expect_sources_agree(); }

TEST(NumberText, BothSourcesGiveTheSameDigitsUnderATwoByteDecimalPoint) {
    ScopedMultibyteDecimalLocale locale;
    if (!locale.Ready()) GTEST_SKIP() << "the locale could not be made here";
    Expect_sources_agree();
}

TEST(NumberText, FormsAreThoseOfTheCLocale) {
    for (const DigitSource source : {DigitSource::Printf, Default_digit_source()}) {
        EXPECT_EQ(Scientific_digits(125.0, 2, source), "1.25e+02");
        EXPECT_EQ(Fixed_digits(2.5L, 3, source), "2.500");
        std::string general;
        // The double nearest to 0.1 lies slightly above it, which shows as the final 1 at 17
        // significant digits.
        Append_general_digits(general, 0.1, 17, source);
        EXPECT_EQ(general, "0.10000000000000001");
    }
}

struct PlainCase {
    double value;
    int digits;
    const char* text;
};

// Plain decimals: rounded to the digits, trailing zeros and a bare point dropped, never an
// exponent, the same from both sources and under a two-byte decimal point.
TEST(NumberText, PlainDecimalsHaveNoExponentAndNoTrailingZeros) {
    const PlainCase cases[] = {{42.5, 15, "42.5"},
                               {30.25, 15, "30.25"},
                               {30.5, 15, "30.5"},
                               {120, 15, "120"},
                               {0, 15, "0"},
                               {-0.0, 15, "0"},
                               {1e-5, 15, "0.00001"},
                               {0.0001, 15, "0.0001"},
                               {-2.25, 15, "-2.25"},
                               {0.12, 15, "0.12"},
                               {1e21, 15, "1000000000000000000000"},
                               {1.0 / 3.0, 4, "0.3333"},
                               {9.99996, 5, "10"},
                               {2.6e-7, 1, "0.0000003"},
                               {-1e-20, 3, "-0.00000000000000000001"}};
    ScopedMultibyteDecimalLocale locale;
    for (const DigitSource source : {DigitSource::Printf, Default_digit_source()}) {
        for (const PlainCase& c : cases) {
            EXPECT_EQ(Plain_decimal_digits(c.value, c.digits, source), c.text)
                << c.value << " " << c.digits;
        }
        // The double just above 0.12, which a parse of "0.12" digit by digit may give.
        EXPECT_EQ(Plain_decimal_digits(std::nextafter(0.12, 1.0), 15, source), "0.12");
    }
    EXPECT_THROW(Plain_decimal_digits(std::numeric_limits<double>::quiet_NaN(), 15),
                 std::invalid_argument);
    EXPECT_THROW(Plain_decimal_digits(-std::numeric_limits<double>::infinity(), 15),
                 std::invalid_argument);
}

// The fewest digits that give the value back, never in an exponent, however far the point is.
TEST(NumberText, ShortestPlainDigitsReadBackWithoutAnExponent) {
    const struct {
        double Value;
        std::string Text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {30.5, "30.5"},
        {-99, "-99"},
        {1.4125000000000001, "1.4125"},
        {0.1, "0.1"},
        {1e-3, "0.001"},
        {-2.5e-7, "-0.00000025"},
        {1e21, "1000000000000000000000"},
        {123456789012345680.0, "123456789012345680"},
        {1.0 / 3, "0.3333333333333333"},
        {5e-324, "0." + std::string(323, '0') + "5"},
    };
    for (const DigitSource source : {DigitSource::Printf, Default_digit_source()}) {
        for (const auto& c : cases) {
            const std::string text = Shortest_plain_digits(c.Value, source);
            EXPECT_EQ(text, c.Text) << c.Value;
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.Value) << text;
        }
    }
}

// The value of a plain decimal: the nearest double; too large for one, nothing; too small, zero
// with its sign.
TEST(NumberText, PlainDecimalValues) {
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(Plain_decimal_value("30.50"), 30.5);
    EXPECT_EQ(Plain_decimal_value("000030"), 30.0);
    EXPECT_EQ(Plain_decimal_value("1.4125"), 1.4125);
    EXPECT_EQ(Plain_decimal_value(".5"), 0.5);
    EXPECT_EQ(Plain_decimal_value(tiny), 0.0);
    const std::optional<double> negativeTiny = Plain_decimal_value("-" + tiny);
    ASSERT_TRUE(negativeTiny);
    EXPECT_TRUE(*negativeTiny == 0 && std::signbit(*negativeTiny));
    EXPECT_EQ(Plain_decimal_value(huge), std::nullopt);
    EXPECT_EQ(Plain_decimal_value("-" + huge), std::nullopt);
    for (const double value : {0.1, 1.0 / 3, 5.9728458843885934e-18, 1e22, -2.5e-300}) {
        EXPECT_EQ(Plain_decimal_value(Shortest_plain_digits(value)), value) << value;
    }
}

}  // namespace
}  // namespace norav::tests
