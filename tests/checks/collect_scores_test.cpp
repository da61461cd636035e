/*
 * Takes typed score texts through Collect_scores and on to finished report lines, checking both
 * stages. Entries fills a ComputeEntries, Collect_scores answers with either a TScoreVector or a
 * FieldFailure, and ReportFor carries the score vector through Compute_case and Report_lines. The
 * first tests look at that variant: missing marks, placeholder values, order of checks and message
 * text. The later ones compare report lines character by character, so column spacing is part of
 * what they hold fixed. Measures count from 1, the text vectors from 0.
 */
#include "checks/collect_scores.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "scoring/compute_command.hpp"
#include "support/scoped_locale.hpp"

namespace norav::tests {
namespace {

// The two lists are independent and may be shorter than the number of measures, but not longer, as
// no index is checked here. A gap needs an empty text: {"", "12.5"} leaves measure 1 empty and
// gives 12.5 to measure 2.
ComputeEntries Entries(std::vector<std::string> test, std::vector<std::string> retest) {
    ComputeEntries e;
    // The texts of measures 1, 2, ... in order; measures after the last text stay empty.
    for (std::size_t i = 0; i < test.size(); ++i) e.TestTexts[static_cast<int>(i) + 1] = test[i];
    for (std::size_t i = 0; i < retest.size(); ++i) {
        e.RetestTexts[static_cast<int>(i) + 1] = retest[i];
    }
    return e;
}

TEST(CollectScores, EmptyFieldsAreMissingAtFifty) {
    const auto outcome = Collect_scores(ComputeEntries{});
    // An ASSERT, because std::get on the wrong alternative would throw instead of reporting a
    // failed check.
    ASSERT_TRUE(std::holds_alternative<TScoreVector>(outcome));
    const TScoreVector& s = std::get<TScoreVector>(outcome);
    for (int k = 1; k <= MeasureCount; ++k) {
        EXPECT_TRUE(s.Missing(k));
        // A missing measure still carries a number, so code reading the vector has to ask
        // Missing(k); a value of 50 alone does not tell an empty field from an entered 50.
        EXPECT_EQ(s.Test[k], 50.0);
        EXPECT_EQ(s.Retest[k], 50.0);
    }
}

TEST(CollectScores, OneSidedEntryIsMissingButStillChecked) {
    // Measure 1 gets only a retest and measure 2 only a test, so each side is seen missing once.
    const auto ok = Collect_scores(Entries({"", "12.5"}, {"40"}));
    ASSERT_TRUE(std::holds_alternative<TScoreVector>(ok));
    const TScoreVector& s = std::get<TScoreVector>(ok);
    EXPECT_TRUE(s.TestMissing[1]);
    EXPECT_FALSE(s.RetestMissing[1]);
    EXPECT_EQ(s.Retest[1], 40.0);
    EXPECT_EQ(s.Test[2], 12.5);
    // One absent side is enough to make the measure missing, while the side that was entered keeps
    // its value.
    EXPECT_TRUE(s.Missing(1));
    EXPECT_TRUE(s.Missing(2));

    // 81 is one above the Figure limit of 80. The empty test field beside it does not spare the
    // retest from its range check.
    const auto bad = Collect_scores(Entries({}, {"81"}));
    ASSERT_TRUE(std::holds_alternative<FieldFailure>(bad));
    EXPECT_TRUE(std::get<FieldFailure>(bad).Retest);
    EXPECT_EQ(std::get<FieldFailure>(bad).Measure, 1);
}

TEST(CollectScores, FieldsAreCheckedInOrderTestsFirst) {
    // A bad retest field of measure 1 waits until all test fields passed; a bad test field
    // stops before any retest field is looked at.
    struct Case {
        // The first two cases share the bad retest "x" and differ in the last test text. With "7"
        // all tests pass and retest 1 fails; with "121" test 7 fails first, although its measure
        // number is higher.
        std::vector<std::string> test, retest;
        bool retestFails;
        int measure;
        // Compared whole, with \r as the line break. A range message shows the parsed number with
        // three decimals (121 as 121.000), a non-number message repeats the text as typed.
        std::string message;
    } cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7"},
         {"x"},
         true,
         1,
         "INPUT ERROR\r(  Figure Immediate Recall raw score :  x  )\r\rEnter numeric data only."},
        {{"1", "2", "3", "4", "5", "6", "121"},
         {"x"},
         false,
         7,
         "INPUT ERROR\r(  Speed of Information Processing adjusted score :  121.000  )\r"
         "The valid range for NORAV SoIP scores is 0 to 120  "},
        {{"", "", "60.5"},
         {},
         false,
         3,
         "INPUT ERROR\r(  Story Immediate Recall raw score :  60.500  )\r"
         "The valid range for NORAV Story scores is 0 to 60  "},
        {{},
         {"", "", "", "", "", "-5"},
         true,
         6,
         "INPUT ERROR\r(  Design Learning, SUM of trials 1 to 5 :  -5.000  )\r"
         "The valid range for NORAV Design Learning scores is 0 to 45  "},
        // A sign alone stops the command as a non-number, never as a score of 0.
        {{"45", "-"},
         {},
         false,
         2,
         "INPUT ERROR\r(  Figure Delayed Recall raw score :  -  )\r\rEnter numeric data only."},
        {{},
         {"", "", "", "4 5"},
         true,
         4,
         "INPUT ERROR\r(  Story Delayed Recall raw score :  4 5  )\r\rEnter numeric data only."},
    };
    for (const Case& c : cases) {
        const auto outcome = Collect_scores(Entries(c.test, c.retest));
        ASSERT_TRUE(std::holds_alternative<FieldFailure>(outcome)) << c.message;
        const FieldFailure& f = std::get<FieldFailure>(outcome);
        EXPECT_EQ(f.Retest, c.retestFails);
        EXPECT_EQ(f.Measure, c.measure);
        EXPECT_EQ(f.Message, c.message);
    }
}

// Entries must pass every check: on a FieldFailure the std::get below throws and ends the calling
// test.
std::vector<std::string> ReportFor(const std::vector<std::string>& test,
                                   const std::vector<std::string>& retest,
                                   const std::vector<std::string>& notes = {},
                                   bool viewerHasLines = false) {
    const auto outcome = Collect_scores(Entries(test, retest));
    const TScoreVector& s = std::get<TScoreVector>(outcome);
    return Report_lines(Compute_case(s, notes), viewerHasLines);
}

// Matches a whole line, not a part of one, so trailing blanks count too.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The result lines of the published examples, to the character.
TEST(ComputeReport, ExampleLines) {
    // Measures 3 and 6 get the same pair, 30 and 35, yet expect T scores of 44 and 57: the result
    // depends on the measure as well as on the scores. Measure 4 stays empty and must still get
    // its line of dashes.
    const auto a = ReportFor({"", "20", "30", "", "", "30"}, {"", "30", "35", "", "", "35"});
    EXPECT_TRUE(Contains(a,
                         " Story Immediate             30        35         44  ( 41 to  46 )  "
                         "       26.08  (19.45 to 33.41)"));
    EXPECT_TRUE(Contains(a,
                         " Figure Delayed              20        30         45  ( 41 to  49 )  "
                         "       31.92  (18.40 to 47.57)"));
    EXPECT_TRUE(Contains(a,
                         " Design Learning (1 to 5)    30        35         57  ( 54 to  60 )  "
                         "       74.55  (64.03 to 83.60)"));
    EXPECT_TRUE(Contains(a,
                         " Story Delayed               --        --         --    --     --  "
                         "           --     --       --"));
    // A retest below the test, 20 down to 10, covers the low end of the percentages.
    const auto b = ReportFor({"", "", "20"}, {"", "", "10"});
    EXPECT_TRUE(Contains(b,
                         " Story Immediate             20        10         27  ( 22 to  30 )  "
                         "        0.97  (0.23 to 2.48)"));
}

TEST(ComputeReport, WholeReportLayout) {
    // Three notes show the layout of that block: the first stands beside the label, the others are
    // indented beneath it.
    const auto lines =
        ReportFor({"", "", "30"}, {"", "", "35"}, {"Case 17", "second", "third"}, true);
    const std::string underscores(101, '_');
    // Only measure 3 has both scores, the other rows show dashes. The Design Learning label lacks
    // its "(1 to 5)" here, which the example line with scores does carry.
    const std::vector<std::string> expected = {
        std::string(101, '-'),
        "",
        "NORAV_Zorevudo.EXE: Regression-based T scores for change when retesting with the NORAV",
        "",
        "",
        " User's Notes: Case 17",
        "               second",
        "               third",
        " ",
        " OUTPUTS:",
        underscores,
        " Measure                    Test     Retest      T score ( 95% CI )         Percent lower "
        "( 95% CI )  ",
        underscores,
        "",
        " Figure Immediate            --        --         --    --     --             --     --  "
        "     --",
        " Figure Delayed              --        --         --    --     --             --     --  "
        "     --",
        " Story Immediate             30        35         44  ( 41 to  46 )         26.08  (19.45 "
        "to 33.41)",
        " Story Delayed               --        --         --    --     --             --     --  "
        "     --",
        " List Learning               --        --         --    --     --             --     --  "
        "     --",
        " Design Learning             --        --         --    --     --             --     --  "
        "     --",
        " Speed Info Processing       --        --         --    --     --             --     --  "
        "     --",
        underscores,
        "",
        "",
    };
    // Comparing the vectors whole also catches an added, lost or moved blank line.
    EXPECT_EQ(lines, expected);
}

// The desktop program runs under the user's locale. One whose decimal point takes two bytes
// must not change a digit of the report.
TEST(ComputeReport, DigitsDoNotDependOnTheLocale) {
    // Must run before the locale object below exists, or both reports would come from the same
    // locale and agree trivially. The 37.5 puts a fraction into the entries as well as the
    // results.
    const auto expected = ReportFor({"", "20", "30", "40"}, {"", "30", "35", "37.5"});
    if (!tests::ScopedMultibyteDecimalLocale::Available) GTEST_SKIP() << "no such locale here";
    tests::ScopedMultibyteDecimalLocale locale;
    // Without this check a locale that failed to build would let the comparison pass without
    // testing anything.
    ASSERT_TRUE(locale.Ready()) << "localedef could not build ps_AF.UTF-8 (package locales)";
    const auto lines = ReportFor({"", "20", "30", "40"}, {"", "30", "35", "37.5"});
    EXPECT_EQ(lines, expected);
    // Ties the report to fixed text too, so two reports that are wrong in the same way do not
    // pass.
    EXPECT_TRUE(Contains(lines,
                         " Story Immediate             30        35         44  ( 41 to  46 )  "
                         "       26.08  (19.45 to 33.41)"));
}

// Every valid entry gives a full report: the extreme corners of every range, whole and
// fractional scores, produce finite numbers and no error.
TEST(ComputeReport, ExtremeEntriesGiveFullReports) {
    // Both lists follow the measure order, and each number in the second is the upper limit of its
    // measure.
    const std::vector<std::string> low = {"0", "0", "0", "0", "0", "0", "0"};
    const std::vector<std::string> high = {"80", "80", "60", "60", "75", "45", "120"};
    // The largest rise, the largest drop, and no change at either end of the ranges.
    for (const auto& [test, retest] :
         {std::pair{low, high}, std::pair{high, low}, std::pair{low, low}, std::pair{high, high}}) {
        const auto lines = ReportFor(test, retest);
        for (const std::string& line : lines) {
            // The search depends on case: the label "Speed Info Processing" contains "Inf" and
            // would trip a search that ignored it.
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace norav::tests
