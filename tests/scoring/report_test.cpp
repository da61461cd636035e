/*
 * Checks the text layout of the report without computing any scores: the results are made up by
 * hand, so a failure points at the formatting and not at the arithmetic. Inputs supplies seven
 * plain measures, a test changes one or more of them, and Report_lines turns the scores, results,
 * notes and later-report flag into lines. Some tests compare the whole report, others pick out one
 * measure's line or the opening lines. The long fixed texts come from the shared support header.
 */
#include "scoring/report.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoring/program_texts.hpp"
#include "support/expected_report.hpp"

namespace norav::tests {
namespace {

// Binding a reference does not read the string, so these short names add no dependence on the
// order in which globals are initialised.
const std::string& Hyphens = tests::HyphenRule;
const std::string& Underscores = tests::UnderscoreRule;
const std::string& Header = tests::ColumnHeader;
const std::string& Dashes = tests::MissingColumns;

// Sets the six values that a result line prints, in the order in which it prints them. Tests built
// on this must not rely on the other fields.
TChangeResult Result(double t, double tLow, double tHigh, double p, double pLow, double pHigh) {
    TChangeResult r;
    r.Tscore = t;
    r.TscoreLow = tLow;
    r.TscoreHigh = tHigh;
    r.PercentLower = p;
    r.PercentLow = pLow;
    r.PercentHigh = pHigh;
    return r;
}

// Every measure entered as 10 and 10 with plain results, then the cases under test adjusted.
struct Inputs {
    TScoreVector scores;
    PerMeasure<TChangeResult> results;

    // Leaves the missing flags as TScoreVector sets them; the tests count on that meaning that no
    // measure is missing.
    Inputs() {
        scores.Test.fill(10);
        scores.Retest.fill(10);
        results.fill(Result(50, 47, 53, 50, 40, 60));
    }
    // Measures are counted from 1 here and in the containers. The missing flags are left alone, so
    // this and SetMissing can be called in either order.
    void Set(int k, double test, double retest, const TChangeResult& r) {
        scores.Test[k] = test;
        scores.Retest[k] = retest;
        results[k] = r;
    }
    // Leaves the entered scores in place, which lets a test put a real number behind a missing
    // flag.
    void SetMissing(int k, bool test, bool retest) {
        scores.TestMissing[k] = test;
        scores.RetestMissing[k] = retest;
    }
};

// The report's line of measure k: the lines of the measures follow the second underscore rule
// and an empty line.
std::string MeasureLine(const std::vector<std::string>& lines, int k) {
    std::size_t rules = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The counter goes up only on lines that are underscore rules, because the right side of
        // && is skipped for the others.
        if (lines[i] == Underscores && ++rules == 2) {
            // In a first report without notes the second rule is at index 7 and the empty line at
            // 8, so measure 1 is at 7 + 1 + 1 = 9. A report that is too short makes at() throw
            // instead of reading past the end.
            return lines.at(i + 1 + static_cast<std::size_t>(k));
        }
    }
    ADD_FAILURE() << "no header block";
    return {};
}

TEST(ReportTexts, FixedLinesHaveTheirLengths) {
    EXPECT_EQ(Header.size(), 102u);
    EXPECT_EQ(Header.substr(100), "  ");
    // The label with its padding takes 14 + 15 = 29 characters and the dashes take 67.
    EXPECT_EQ((" Story Delayed" + std::string(15, ' ') + Dashes).size(), 96u);
}

TEST(Report, FirstReportWithoutNotes) {
    Inputs in;
    in.Set(3, 30, 35, Result(43.59, 41.38, 45.71, 26.08, 19.45, 33.41));
    in.SetMissing(4, false, true);
    const auto lines = Report_lines(in.scores, in.results, {}, false);

    std::vector<std::string> expected = {
        "", std::string(ProgramTitle), "", "", " OUTPUTS:", Underscores, Header, Underscores, ""};
    // A measure's line after its label, which fills 25 characters; Design Learning (1 to 5) with
    // its leading blank needs exactly that many and gets no padding.
    const std::string plain =
        "    10        10         50  ( 47 to  53 )         50.00  (40.00 to 60.00)";
    expected.push_back(" Figure Immediate        " + plain);
    expected.push_back(" Figure Delayed          " + plain);
    expected.push_back(tests::StoryImmediate30And35);
    expected.push_back(tests::MissingLines[4]);
    expected.push_back(" List Learning (1 to 5)  " + plain);
    expected.push_back(" Design Learning (1 to 5)" + plain);
    expected.push_back(" Speed Info Processing   " + plain);
    expected.insert(expected.end(), {Underscores, "", ""});
    EXPECT_EQ(lines, expected);
    // Nine opening lines and two measures come before it, so index 11 is Story Immediate.
    EXPECT_EQ(expected[11].size(), 99u);
}

TEST(Report, LaterReportStartsWithHyphenRule) {
    Inputs in;
    const auto lines = Report_lines(in.scores, in.results, {}, true);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], Hyphens);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], ProgramTitle);
    const auto first = Report_lines(in.scores, in.results, {}, false);
    // Apart from the added first line, a later report has to be identical to a first one.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), first);
}

TEST(Report, NotesBlock) {
    Inputs in;
    const auto lines = Report_lines(in.scores, in.results,
                                    {"Case 17, J. Doe", "seen twice", "after the fall"}, false);
    // With three notes the outputs heading moves from index 4 to 8: three note lines and a line
    // holding one blank come before it. Later notes are indented by 15, the length of the heading
    // before the first note.
    const std::vector<std::string> head(lines.begin(), lines.begin() + 9);
    const std::vector<std::string> expected = {"",
                                               std::string(ProgramTitle),
                                               "",
                                               "",
                                               " User's Notes: Case 17, J. Doe",
                                               std::string(15, ' ') + "seen twice",
                                               std::string(15, ' ') + "after the fall",
                                               " ",
                                               " OUTPUTS:"};
    EXPECT_EQ(head, expected);
}

TEST(Report, MeasureLines) {
    struct Case {
        const char* what;
        int k;
        double test, retest;
        TChangeResult result;
        // Either flag alone makes the whole measure missing; the last two cases set one each.
        bool testMissing, retestMissing;
        std::string expected;
    };
    // The rounding cases pin the edges: a T score of 49.5 prints as 50 and a limit of 100.5 as
    // 101, while -0.4 and -0.001 print as 0 and 0.00 without a minus sign. A percentage of 99.999
    // becomes 100.00 but 99.994 stays 99.99. The value 0.125 is exact in binary, so it is a true
    // tie and must go up to 0.13.
    const std::vector<Case> cases = {
        {"Figure Delayed example", 2, 20, 30, Result(45.2, 41.1, 48.9, 31.92, 18.40, 47.57), false,
         false,
         " Figure Delayed              20        30         45  ( 41 to  49 )         31.92  "
         "(18.40 to 47.57)"},
        {"percent limits below 10", 3, 20, 10, Result(26.6, 22.4, 29.6, 0.97, 0.23, 2.48), false,
         false,
         " Story Immediate             20        10         27  ( 22 to  30 )          0.97  "
         "(0.23 to 2.48)"},
        {"Design Learning fills its label field", 6, 30, 35,
         Result(56.6, 53.6, 59.8, 74.55, 64.03, 83.60), false, false,
         " Design Learning (1 to 5)    30        35         57  ( 54 to  60 )         74.55  "
         "(64.03 to 83.60)"},
        {"T limit below zero, percent limit of 100", 7, 0, 120,
         Result(2.4, -5.2, 12.5, 99.999, 99.994, 100), false, false,
         " Speed Info Processing        0       120          2  ( -5 to  13 )        100.00  "
         "(99.99 to 100.00)"},
        {"decimals of entered scores round half away from zero", 1, 12.5, 0.4,
         Result(49.5, -0.4, 100.5, 0.004, -0.001, 0.125), false, false,
         " Figure Immediate            13         0         50  (  0 to 101 )          0.00  "
         "(0.00 to 0.13)"},
        {"missing Design Learning uses the short name", 6, 30, 35, Result(0, 0, 0, 0, 0, 0), true,
         false, " Design Learning" + std::string(13, ' ') + Dashes},
        {"missing List Learning", 5, 50, 50, Result(0, 0, 0, 0, 0, 0), false, true,
         " List Learning" + std::string(15, ' ') + Dashes},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so a missing flag or score from one case cannot reach the
        // next.
        Inputs in;
        in.Set(c.k, c.test, c.retest, c.result);
        in.SetMissing(c.k, c.testMissing, c.retestMissing);
        EXPECT_EQ(MeasureLine(Report_lines(in.scores, in.results, {}, false), c.k), c.expected)
            << c.what;
    }
}

TEST(Report, MissingMeasureHidesItsEnteredScore) {
    Inputs in;
    // No other value set here contains the digits 33, so finding them in a line means that the
    // retest score was printed.
    in.Set(1, 77, 33, Result(61, 58, 64, 86.5, 80.1, 91.2));
    in.SetMissing(1, true, false);
    for (const std::string& line : Report_lines(in.scores, in.results, {}, false)) {
        EXPECT_EQ(line.find("33"), std::string::npos) << line;
    }
}

TEST(Report, AllMeasuresMissing) {
    Inputs in;
    in.scores.TestMissing.fill(true);
    in.scores.RetestMissing.fill(true);
    const auto lines = Report_lines(in.scores, in.results, {}, false);
    // Nine opening lines, seven measures, then the closing rule and two empty lines. The ASSERT
    // protects the indexing below.
    ASSERT_EQ(lines.size(), 9u + 7u + 3u);
    const char* names[] = {"Figure Immediate",     "Figure Delayed", "Story Immediate",
                           "Story Delayed",        "List Learning",  "Design Learning",
                           "Speed Info Processing"};
    for (int k = 1; k <= MeasureCount; ++k) {
        std::string expected = std::string(" ") + names[k - 1];
        // Pads the label to 29 characters, where the dashes start; measure k is at index 8 + k.
        expected.resize(29, ' ');
        expected += Dashes;
        EXPECT_EQ(lines[8 + static_cast<std::size_t>(k)], expected);
        EXPECT_EQ(lines[8 + static_cast<std::size_t>(k)].size(), 96u);
    }
}

}  // namespace
}  // namespace norav::tests
