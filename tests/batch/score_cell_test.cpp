#include "batch/score_cell.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace norav::tests {
namespace {

constexpr const char* Missing = "";  // a missing score: an empty text and no refusal

// Each cell's reading: a missing score, the text the worksheet's checks get, or the refusal.
// The worksheet's own parser would refuse a text without digits or with a blank inside with no
// word about a missing-value code or about the blank.
TEST(ScoreCell, MissingScoredOrRefused) {
    const CellRules plain;
    CellRules comma;
    comma.DecimalComma = true;
    CellRules only;  // --na-only -99 --na " . "
    only.MissingTexts = {"-99", " . "};
    CellRules commaCode = comma;  // --decimal-comma --na-only 9,5
    commaCode.MissingTexts = {"9,5"};
    const std::string advice = " is not a score";
    const std::string blank = " is not a score: it has a blank between its characters";
    const std::string noDigit = " is not a score: it has no digit";
    const struct {
        const CellRules* Rules;
        std::string Cell;
        std::string Text;       // what the worksheet's checks get
        std::string Refusal;    // empty: the cell is not refused
        std::string Code = {};  // the missing-value code the refusal suggests, if any
    } cases[] = {
        // Blanks alone, or a missing text with blanks around it (a no-break space too).
        {&plain, "", Missing, ""},
        {&plain, "   ", Missing, ""},
        {&plain, "\t", Missing, ""},
        {&plain, "\xC2\xA0", Missing, ""},
        {&plain, " \xC2\xA0\t\xC2\xA0 ", Missing, ""},
        {&plain, "NA", Missing, ""},
        {&plain, "N/A", Missing, ""},
        {&plain, "NaN", Missing, ""},
        {&plain, "#N/A", Missing, ""},
        {&comma, "NA", Missing, ""},
        {&plain, "na", Missing, ""},
        {&plain, " NA ", Missing, ""},
        {&plain, "\tn/a\xC2\xA0", Missing, ""},
        {&plain, "NAN", Missing, ""},
        {&plain, "#n/a", Missing, ""},
        {&only, " -99", Missing, ""},
        {&only, ".", Missing, ""},
        // A code that is a number stands for that value however it is written (pandas' -99.0,
        // SPSS's -99.00), never for a nearby one.
        {&only, "-99.0", Missing, ""},
        {&only, "-99.00", Missing, ""},
        {&only, "-099", Missing, ""},
        {&commaCode, "9,50", Missing, ""},
        {&commaCode, "9.5", Missing, ""},
        // Scores, blanks around them dropped; whatever else they hold is for the checks.
        {&plain, "30", "30", ""},
        {&plain, " 30 ", "30", ""},
        {&plain, "\t12.5\xC2\xA0", "12.5", ""},
        {&plain, "-0", "-0", ""},
        {&plain, ".5", ".5", ""},
        {&plain, "000030", "000030", ""},
        {&plain, "30,5", "30,5", ""},
        {&plain, "30.5", "30.5", ""},
        {&comma, " 30,5", "30.5", ""},
        {&plain, "5-", "5-", ""},
        {&plain, "+5", "+5", ""},
        {&plain, "1e3", "1e3", ""},
        {&plain, "3\n4", "3\\n4", ""},
        {&only, "-99.001", "-99.001", ""},
        {&only, "-99.0000000000000001", "-99.0000000000000001", ""},
        {&only, "99", "99", ""},
        {&only, "-9.9e1", "-9.9e1", ""},
        {&commaCode, "9,51", "9.51", ""},
        // No digit: refused, with the code to take for a missing value when it looks like one
        // (the command line's words for it, quoted for the shell, are src/cli's).
        {&plain, ".", Missing, "\".\"" + advice, "."},
        {&plain, " - ", Missing, "\"-\"" + advice, "-"},
        {&plain, "-.", Missing, "\"-.\"" + advice, "-."},
        {&plain, "+", Missing, "\"+\"" + advice, "+"},
        {&plain, "?", Missing, "\"?\"" + advice, "?"},
        {&plain, "missing", Missing, "\"missing\"" + advice, "missing"},
        {&plain, " n.a. ", Missing, "\"n.a.\"" + advice, "n.a."},
        {&plain, "not done", Missing, "\"not done\"" + advice, "not done"},
        {&plain, "#NULL!", Missing, "\"#NULL!\"" + advice, "#NULL!"},
        {&plain, "it's", Missing, "\"it's\"" + advice, "it's"},
        {&plain, "\u2014", Missing, "\"\u2014\"" + advice, "\u2014"},
        {&comma, ",", Missing, "\",\"" + advice, ","},
        {&only, "NA", Missing, "\"NA\"" + advice, "NA"},
        {&plain, "NAs", Missing, "\"NAs\"" + advice, "NAs"},
        {&plain, "did not come to the visit", Missing, "\"did not come to the visit\"" + noDigit},
        {&plain, "a\r\nb", Missing, "\"a\\r\\nb\"" + noDigit},
        // A blank between the characters: no one number.
        {&plain, "3 0", Missing, "\"3 0\"" + blank},
        {&plain, " 1 .5 ", Missing, "\"1 .5\"" + blank},
        {&plain, "- 5", Missing, "\"- 5\"" + blank},
        {&plain, "3\t0", Missing, "\"3\t0\"" + blank},
        {&plain,
         "1\xC2\xA0"
         "000",
         Missing,
         "\"1\xC2\xA0"
         "000\"" +
             blank},
    };
    for (const auto& c : cases) {
        const ScoreCell read = Read_score_cell(c.Cell, *c.Rules);
        EXPECT_EQ(read.Text, c.Text) << "[" << c.Cell << "]";
        EXPECT_EQ(read.Refusal, c.Refusal) << "[" << c.Cell << "]";
        EXPECT_EQ(read.Refused(), !c.Refusal.empty()) << "[" << c.Cell << "]";
        EXPECT_EQ(read.Suggested.Kind, c.Code.empty() ? RemedyKind::None : RemedyKind::MissingCode)
            << "[" << c.Cell << "]";
        EXPECT_EQ(read.Suggested.Value, c.Code) << "[" << c.Cell << "]";
    }
}

// What the output echoes of a cell: the cell as read, refused or not, so that scoring the output
// again reads the same; nothing for a missing score.
TEST(ScoreCell, EnteredIsTheCellAsRead) {
    CellRules comma;
    comma.DecimalComma = true;
    comma.MissingTexts.push_back("-99");
    const struct {
        std::string Cell;
        std::string Entered;
    } cases[] = {
        {" 1.4125\t", "1.4125"},
        {"30.50", "30.50"},
        {"000030", "000030"},
        {" 30,5", "30.5"},
        {"5-", "5-"},
        {" . ", "."},
        {"3 0", "3 0"},
        {",", ","},
        {"3\n4", "3\n4"},
        {"NA", ""},
        {"-99,00", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read_score_cell(c.Cell, comma).Entered, c.Entered) << "[" << c.Cell << "]";
    }
}

TEST(ScoreCell, SameDecimalValueComparesDigits) {
    const struct {
        std::string_view A, B;
        bool Same;
    } cases[] = {
        {"-99", "-99.00", true},  {"-99", "-099.", true}, {"0", "-0.0", true},
        {".5", "0.50", true},     {"+5", "5", true},      {"-99", "99", false},
        {"-99", "-99.01", false}, {"1", "1e0", false},    {"-99", "-99.0000000000000001", false},
        {"", "0", false},         {".", "0", false},      {"1.2.3", "1.2.3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Same_decimal_value(c.A, c.B), c.Same) << c.A << " " << c.B;
        EXPECT_EQ(Same_decimal_value(c.B, c.A), c.Same) << c.B << " " << c.A;
    }
}

}  // namespace
}  // namespace norav::tests
