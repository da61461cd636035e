#include "checks/input_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "checks/collect_scores.hpp"
#include "numeric/arithmetic_error.hpp"
#include "numeric/extended.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

constexpr std::string_view StoryLabel = "Story Immediate Recall raw score :";

// ---- Key filter and length limit ----

TEST(FilterNumericKey, AdmitsOnlyTheCharactersOfANumber) {
    for (int c = 0; c < 256; ++c) {
        const char key = static_cast<char>(c);
        const bool admitted = key == '\b' || key == '\t' || key == '\r' || key == '-' ||
                              key == '.' || (key >= '0' && key <= '9');
        EXPECT_EQ(FilterNumericKey(key), admitted ? key : '\0') << "character code " << c;
    }
}

TEST(FilterNumericKey, WarningText) {
    EXPECT_EQ(NumericOnlyWarning, "INPUT ERROR\r\rEnter numeric data only.");
    EXPECT_EQ(LengthWarning, "Maximum length of input is 6 characters.");
}

TEST(LimitFieldLength, KeepsTheFirstSixCharacters) {
    EXPECT_EQ(LimitFieldLength("1234567"), "123456");
    EXPECT_EQ(LimitFieldLength("12.5-.99"), "12.5-.");
    EXPECT_EQ(LimitFieldLength("123456"), "123456");
}

// ---- Parser ----

struct ParseCase {
    const char* text;
    bool rejected;
    double value;  // compared bit for bit, sign of zero aside
};

class ParseFieldValueCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFieldValueCases, ValueAndEntryError) {
    const ParseCase& c = GetParam();
    std::string warning = "untouched";
    const double v = ParseFieldValue(c.text, StoryLabel, &warning);
    EXPECT_EQ(EntryError, c.rejected) << "'" << c.text << "'";
    if (c.rejected) {
        EXPECT_EQ(warning, std::string("INPUT ERROR\r(  ") + std::string(StoryLabel) + "  " +
                               c.text + "  )\r\rEnter numeric data only.");
    } else {
        EXPECT_EQ(v, c.value) << "'" << c.text << "'";
        EXPECT_EQ(warning, "untouched");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFieldValueCases,
    ::testing::Values(
        // A text without a digit is no number.
        ParseCase{"-", true, 0}, ParseCase{".", true, 0}, ParseCase{"-.", true, 0},
        ParseCase{"   ", true, 0}, ParseCase{" - ", true, 0}, ParseCase{" . ", true, 0},
        ParseCase{"-0", false, 0}, ParseCase{"0", false, 0}, ParseCase{"0.", false, 0},
        // "-" only at the first position, one point at most.
        ParseCase{"5-", true, 0}, ParseCase{"--5", true, 0}, ParseCase{"1.2.3", true, 0},
        ParseCase{" -5", true, 0}, ParseCase{"1,5", true, 0}, ParseCase{"1e3", true, 0},
        // A blank between the characters is a paste of two entries; blanks around are skipped.
        ParseCase{"4 5", true, 0}, ParseCase{"- 5", true, 0}, ParseCase{"1 .5", true, 0},
        ParseCase{"1.  5", true, 0}, ParseCase{" 7 ", false, 7}, ParseCase{"  7", false, 7},
        ParseCase{"-7  ", false, -7}, ParseCase{"-5", false, -5}, ParseCase{"60", false, 60},
        ParseCase{"60.5", false, 60.5}, ParseCase{"121", false, 121}, ParseCase{"5.", false, 5},
        ParseCase{".5", false, 0.5}, ParseCase{"-.25", false, -0.25}));

TEST(ParseFieldValue, RejectedTextWithoutWarningTarget) {
    EXPECT_EQ(ParseFieldValue("abc", StoryLabel, nullptr), 0.0);
    EXPECT_TRUE(EntryError);
    ParseFieldValue("12", StoryLabel, nullptr);
    EXPECT_FALSE(EntryError);  // each parse resets the flag
}

TEST(ParseFieldValue, MinusZeroIsZero) {
    const double v = ParseFieldValue("-0", StoryLabel, nullptr);
    EXPECT_FALSE(EntryError);
    EXPECT_TRUE(std::signbit(v));
    EXPECT_FALSE(Check_measure_range(3, StoryLabel, v).has_value());
}

// The fraction digits accumulate one at a time: v + d / 10^j in extended precision, stored as a
// double after every digit. The expected values repeat that sequence step by step.
double Accumulate(const std::initializer_list<int>& integerDigits,
                  const std::initializer_list<int>& fractionDigits) {
    volatile double v = 0;
    for (int d : integerDigits) v = static_cast<double>(static_cast<long double>(v) * 10.0L + d);
    long double power = 10.0L;
    for (int d : fractionDigits) {
        volatile long double divisor = power;
        v = static_cast<double>(static_cast<long double>(v) + d / divisor);
        power *= 10.0L;
    }
    return v;
}

TEST(ParseFieldValue, DigitAccumulation) {
    EXPECT_EQ(ParseFieldValue("41.5", StoryLabel, nullptr), 41.5);
    EXPECT_EQ(ParseFieldValue("0.1", StoryLabel, nullptr), 0.1);
    EXPECT_EQ(ParseFieldValue("12.345", StoryLabel, nullptr), Accumulate({1, 2}, {3, 4, 5}));
    EXPECT_EQ(ParseFieldValue("0.1234", StoryLabel, nullptr), Accumulate({0}, {1, 2, 3, 4}));
    EXPECT_EQ(ParseFieldValue("9.9999", StoryLabel, nullptr), Accumulate({9}, {9, 9, 9, 9}));
    // Rounding after every digit can miss the double nearest the decimal: "0.12" ends one unit
    // in the last place above it. The extended steps matter too: in double arithmetic "0.15"
    // would also end one unit above, in extended it ends on the nearest double.
    EXPECT_EQ(ParseFieldValue("0.12", StoryLabel, nullptr), std::nextafter(0.12, 1.0));
    EXPECT_EQ(ParseFieldValue("0.0012", StoryLabel, nullptr), std::nextafter(0.0012, 1.0));
    EXPECT_EQ(ParseFieldValue("0.15", StoryLabel, nullptr), 0.15);
    EXPECT_EQ(ParseFieldValue("0.013", StoryLabel, nullptr), 0.013);
}

TEST(ParseFieldValue, LongPastedFractions) {
    // More than nine places after the point: the powers of ten stay exact, no division by zero.
    const double v =
        ParseFieldValue("0.0000000000000000000000000000000000001", StoryLabel, nullptr);
    EXPECT_FALSE(EntryError);
    EXPECT_NEAR(v, 1e-37, 1e-50);
    EXPECT_THROW(ParseFieldValue(std::string(400, '9'), StoryLabel, nullptr), ArithmeticError);
}

// The digits of a text as plain extended arithmetic accumulates them: every place after the point
// is divided by its power of ten, which reaches infinity (a quotient of 0) where the type ends.
double Accumulate_text(std::string_view text) {
    volatile double v = 0;
    bool integerPart = true;
    Extended power = 10.0_x;
    for (const char c : text) {
        if (c == '.') {
            integerPart = false;
            continue;
        }
        const int d = c - '0';
        if (integerPart) {
            v = static_cast<double>(static_cast<Extended>(v) * 10.0_x + d);
        } else {
            volatile Extended divisor = power;
            v = static_cast<double>(static_cast<Extended>(v) + d / divisor);
            power *= 10.0_x;
        }
    }
    return v;
}

struct LongTextCase {
    const char* what;
    std::string text;
};

void PrintTo(const LongTextCase& c, std::ostream* out) { *out << c.what; }

class LongDecimalTexts : public ::testing::TestWithParam<LongTextCase> {};

// A pasted text may carry thousands of places after the point: its value is what the digits give,
// with no overflow of the powers of ten on the way.
TEST_P(LongDecimalTexts, TakeTheValueTheDigitsGive) {
    const LongTextCase& c = GetParam();
    double v = -1;
    ASSERT_NO_THROW(v = ParseFieldValue(c.text, StoryLabel, nullptr)) << c.what;
    EXPECT_FALSE(EntryError) << c.what;
    EXPECT_EQ(v, Accumulate_text(c.text)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongDecimalTexts,
    ::testing::Values(LongTextCase{"zero", "0." + std::string(5000, '0')},
                      LongTextCase{"a point and zeros", "." + std::string(20000, '0')},
                      LongTextCase{"a half", "12.5" + std::string(5000, '0')},
                      LongTextCase{"a digit past the smallest double",
                                   "0." + std::string(5000, '0') + "7"},
                      LongTextCase{"nines", "59." + std::string(5000, '9')},
                      LongTextCase{"a third", "13." + std::string(6000, '3')},
                      LongTextCase{"leading zeros", std::string(5000, '0') + "41.25"}));

// Whole numbers below 2^49 take a step in double arithmetic, the others in extended: either
// way, and across the bound, the value is what the extended steps give.
TEST(ParseFieldValue, WholeNumbersOnBothSidesOfTheDoubleStep) {
    for (const char* text :
         {"7", "562949953421311", "562949953421312", "5629499534213119", "5629499534213121",
          "9007199254740993", "123456789012345678901", "4503599627370497.5"}) {
        EXPECT_EQ(ParseFieldValue(text, StoryLabel, nullptr), Accumulate_text(text)) << text;
        EXPECT_FALSE(EntryError) << text;
    }
}

TEST(ParseFieldValue, LongTextsKeepTheirSign) {
    const double v = ParseFieldValue("-0." + std::string(5000, '0') + "1", StoryLabel, nullptr);
    EXPECT_FALSE(EntryError);
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::signbit(v));
}

// A value in range is taken however many places it is written with; one out of range gets the
// range message, not an arithmetic error.
TEST(ParseFieldValue, LongTextsReachTheRangeCheck) {
    ComputeEntries entries;
    entries.TestTexts[3] = "0." + std::string(5000, '0');
    entries.RetestTexts[3] = "60." + std::string(5000, '9');
    const auto collected = Collect_scores(entries);
    const auto* failure = std::get_if<FieldFailure>(&collected);
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->Retest);
    EXPECT_EQ(failure->Message,
              "INPUT ERROR\r(  Story Immediate Recall raw score :  61.000  )\rThe valid range for "
              "NORAV Story scores is 0 to 60  ");
}

// ---- Range checks ----

struct RangeCase {
    int measure;
    double value;
    const char* shown;  // nullptr when the value passes
};

class RangeCases : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeCases, PassOrMessage) {
    const RangeCase& c = GetParam();
    const TMeasure& m = Measure(c.measure);
    const auto message = Check_measure_range(c.measure, m.EntryCaption, c.value);
    if (c.shown == nullptr) {
        EXPECT_FALSE(message.has_value()) << *message;
        return;
    }
    ASSERT_TRUE(message.has_value()) << c.value;
    EXPECT_EQ(*message, std::string("INPUT ERROR\r(  ") + std::string(m.EntryCaption) + "  " +
                            c.shown + "  )\rThe valid range for NORAV " + std::string(m.RangeName) +
                            " scores is 0 to " + std::to_string(static_cast<int>(m.MaxScore)) +
                            "  ");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeCases,
    ::testing::Values(RangeCase{3, -5, "-5.000"}, RangeCase{3, 60, nullptr},
                      RangeCase{4, 60.5, "60.500"}, RangeCase{7, 120, nullptr},
                      RangeCase{7, 121, "121.000"}, RangeCase{1, 80, nullptr},
                      RangeCase{2, 80.5, "80.500"}, RangeCase{5, 75, nullptr},
                      RangeCase{5, 75.0001, "75.000"}, RangeCase{6, 45, nullptr},
                      RangeCase{6, 46, "46.000"}, RangeCase{1, 0, nullptr},
                      RangeCase{2, 0, nullptr}, RangeCase{3, 0, nullptr}, RangeCase{4, 0, nullptr},
                      RangeCase{5, 0, nullptr}, RangeCase{6, 0, nullptr}, RangeCase{7, 0, nullptr},
                      // A negative value keeps its sign even where it rounds to zero.
                      RangeCase{1, -0.0001, "-0.000"}, RangeCase{7, 999999, "999999.000"}));

TEST(RangeChecks, FamilyMessagesWordForWord) {
    std::string w;
    EXPECT_FALSE(CheckFigureRange("L", 81, &w));
    EXPECT_EQ(w,
              "INPUT ERROR\r(  L  81.000  )\rThe valid range for NORAV Figure scores is 0 to 80  ");
    EXPECT_FALSE(CheckStoryRange("L", -5, &w));
    EXPECT_EQ(w,
              "INPUT ERROR\r(  L  -5.000  )\rThe valid range for NORAV Story scores is 0 to 60  ");
    EXPECT_FALSE(CheckListLearningRange("L", 76, &w));
    EXPECT_EQ(w,
              "INPUT ERROR\r(  L  76.000  )\rThe valid range for NORAV List Learning scores is 0 "
              "to 75  ");
    EXPECT_FALSE(CheckDesignLearningRange("L", 45.5, &w));
    EXPECT_EQ(w,
              "INPUT ERROR\r(  L  45.500  )\rThe valid range for NORAV Design Learning scores is "
              "0 to 45  ");
    EXPECT_FALSE(CheckSoIPRange("L", 121, &w));
    EXPECT_EQ(w,
              "INPUT ERROR\r(  L  121.000  )\rThe valid range for NORAV SoIP scores is 0 to 120  ");
}

TEST(RangeChecks, FamiliesServeTheirMeasures) {
    std::string w = "untouched";
    EXPECT_TRUE(CheckFigureRange("L", 80, &w));
    EXPECT_TRUE(CheckStoryRange("L", 60, &w));
    EXPECT_FALSE(CheckStoryRange("L", 61, nullptr));
    EXPECT_TRUE(CheckListLearningRange("L", 75, &w));
    EXPECT_TRUE(CheckDesignLearningRange("L", 0, &w));
    EXPECT_FALSE(CheckDesignLearningRange("L", 46, nullptr));
    EXPECT_TRUE(CheckSoIPRange("L", 120, &w));
    EXPECT_EQ(w, "untouched");
}

TEST(RangeChecks, ParsedThenChecked) {
    // '-5' parses without complaint and then fails its range check.
    const double v = ParseFieldValue("-5", StoryLabel, nullptr);
    ASSERT_FALSE(EntryError);
    std::string w;
    EXPECT_FALSE(CheckStoryRange(StoryLabel, v, &w));
    EXPECT_EQ(w,
              "INPUT ERROR\r(  Story Immediate Recall raw score :  -5.000  )\rThe valid range for "
              "NORAV Story scores is 0 to 60  ");
}

}  // namespace
}  // namespace norav::tests
