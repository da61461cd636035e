#include "batch/csv_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/scoped_locale.hpp"

namespace norav::tests {
namespace {

std::string Field(std::string_view text) {
    std::string out;
    Append_csv_field(out, text);
    return out;
}

std::string Number(double value) {
    std::string out;
    Append_csv_number(out, value);
    return out;
}

TEST(CsvWriter, QuotesOnlyWhenNeeded) {
    EXPECT_EQ(Field(""), "");
    EXPECT_EQ(Field("P-001"), "P-001");
    EXPECT_EQ(Field(" spaced "), " spaced ");
    EXPECT_EQ(Field("a,b"), "\"a,b\"");
    EXPECT_EQ(Field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(Field("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(Field("cr\rlf"), "\"cr\rlf\"");
}

// A text cell that a spreadsheet program would run as a formula gets a ' with safe on, and only
// then; plain numbers, whatever their sign, and ordinary text are left alone.
TEST(CsvWriter, SafeTextCellsDefuseFormulas) {
    const struct {
        std::string Cell;
        std::string Safe;  // what --safe-cells writes; without it the cell is written as it is
    } cases[] = {
        {"=1+2", "'=1+2"},     {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},     {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},       {"\rx", "\"'\rx\""},
        {"=a,b", "\"'=a,b\""}, {"-", "'-"},
        {"-3", "-3"},          {"+1.5e2", "+1.5e2"},
        {"-.5", "-.5"},        {"P-001", "P-001"},
        {"007", "007"},        {"", ""},
        {" =x", " =x"},
    };
    for (const auto& c : cases) {
        std::string plain;
        Append_csv_text(plain, c.Cell, false);
        EXPECT_EQ(plain, Field(c.Cell)) << c.Cell;
        std::string safe;
        Append_csv_text(safe, c.Cell, true);
        EXPECT_EQ(safe, c.Safe) << c.Cell;
    }
}

// The significant digits of a number's text, without sign, point, leading or trailing zeros.
std::string Significant_digits(const std::string& text) {
    std::string digits;
    for (const char c : text.substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits.push_back(c);
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

// "%.17g"'s digits, which read back to the same double, but never an exponent: a value below
// 0.0001 or from 10^17 is written out in full.
TEST(CsvWriter, NumbersAsPrintfSeventeenDigitsWithoutAnExponent) {
    EXPECT_EQ(Number(30), "30");
    EXPECT_EQ(Number(0.0), "0");
    EXPECT_EQ(Number(-0.0), "0");
    EXPECT_EQ(Number(0.1), "0.10000000000000001");
    EXPECT_EQ(Number(-5), "-5");
    EXPECT_EQ(Number(1e-7), "0.000000099999999999999995");
    EXPECT_EQ(Number(-1e-5), "-0.000010000000000000001");
    EXPECT_EQ(Number(1e21), "1000000000000000000000");
    EXPECT_EQ(Number(1e-300), "0." + std::string(299, '0') + "1");

    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> uniform(-150.0, 150.0);
    for (int i = 0; i < 2000; ++i) {
        const double value = i % 3 == 0 ? std::ldexp(uniform(random), -40) : uniform(random);
        char general[40];
        std::snprintf(general, sizeof general, "%.17g", value);
        const std::string printed = Number(value);
        if (std::strchr(general, 'e') == nullptr) {
            EXPECT_EQ(printed, general);
        } else {
            EXPECT_EQ(printed.find('e'), std::string::npos) << printed;
            EXPECT_EQ(Significant_digits(printed), Significant_digits(general)) << printed;
        }
        EXPECT_EQ(std::strtod(printed.c_str(), nullptr), value);  // reads back to the same double
    }
}

// The batch scorer may run under a locale whose decimal point is not '.', even several bytes: the
// numbers must not change.
TEST(CsvWriter, NumbersIgnoreTheLocale) {
    if (!tests::ScopedMultibyteDecimalLocale::Available) GTEST_SKIP() << "no such locale here";
    tests::ScopedMultibyteDecimalLocale locale;
    ASSERT_TRUE(locale.Ready()) << "localedef could not build ps_AF.UTF-8 (package locales)";
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.10000000000000001"},
        {-2.5, "-2.5"},
        {1e-7, "0.000000099999999999999995"},
        {1e21, "1000000000000000000000"},
        {123456.75, "123456.75"},
        {-0.001953125, "-0.001953125"},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace norav::tests
