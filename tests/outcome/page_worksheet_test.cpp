/*
 * Checks the text rules behind a worksheet page: how notes are counted, inserted and cut, how long
 * a score field may be, how a key becomes text, and how reports and messages are split into lines.
 * Strings are UTF-8, but lengths are counted in UTF-16 units, and in the notes a line break takes
 * two. The functions are called directly with tables of cases, so no page is needed and no state
 * passes between tests.
 */
#include "outcome/page_worksheet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/notes_limit.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

// Each separator is three UTF-8 bytes and one UTF-16 unit, yet counts as two in the notes because
// it is a line break.
const std::string LineSeparator = "\xE2\x80\xA8";       // U+2028
const std::string ParagraphSeparator = "\xE2\x80\xA9";  // U+2029
const std::string Beyond = "\xF0\x9F\x98\x80";          // U+1F600, two UTF-16 units

TEST(PageWorksheet, NotesCountIsTheLimitsCount) {
    // A bare line feed counts the same as a carriage return and line feed: a, break, b is 1 + 2 +
    // 1 = 4.
    const struct {
        std::string Notes;
        int Count;
    } cases[] = {
        {"", 0},
        {"case 17", 7},
        {"a\r\nb", 4},
        {"a\nb", 4},
        {"a" + LineSeparator + "b", 4},
        {ParagraphSeparator, 2},
        {Beyond + "x", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Notes_count_text(c.Notes),
                  std::to_string(c.Count) + " of 250 characters (a line break counts as two)")
            << c.Notes;
    }
}

TEST(PageWorksheet, NotesInsertionTakesLineBreaksAsTheDesktopBoxDoesAndKeepsToTheLimit) {
    const std::string full(NotesMaxLength, 'x');
    const std::string nearlyFull(NotesMaxLength - 3, 'x');
    // Notes is the whole box, Selected the part about to be replaced, and Expected what may go in,
    // empty when nothing may. A paste turns every kind of line break into a line feed, while a
    // typed separator stays as it is.
    const struct {
        std::string Notes, Selected, Inserted;
        bool Typed;
        std::string Expected;
    } cases[] = {
        {"", "", "abc", true, "abc"},
        {"", "", LineSeparator, true, LineSeparator},
        {"", "", "a\r\nb\rc" + LineSeparator + "d" + ParagraphSeparator + "e", false,
         "a\nb\nc\nd\ne"},
        // Three left: a typed text that does not fit is dropped whole ...
        {nearlyFull, "", "abcd", true, ""},
        {nearlyFull, "", "a\n", true, "a\n"},
        {nearlyFull, "", "ab\n", true, ""},
        // ... a paste keeps what fits, a line break or a pair of units whole.
        {nearlyFull, "", "abcd", false, "abc"},
        {nearlyFull, "", "ab" + LineSeparator, false, "ab"},
        {nearlyFull, "", "a" + LineSeparator, false, "a\n"},
        {nearlyFull, "", "ab" + Beyond, false, "ab"},
        {nearlyFull, "", "a" + Beyond, false, "a" + Beyond},
        // The selection's room is freed; a full box takes nothing.
        {full, "xx", "ab", true, "ab"},
        {full, "x", "\n", true, ""},
        {full, "", "a", false, ""},
    };
    // Room is the limit less the notes plus the selection: in a full box, selecting xx frees two
    // units and ab fits, but selecting one x leaves a line break, which needs two, outside.
    for (const auto& c : cases) {
        EXPECT_EQ(Notes_insertion(c.Notes, c.Selected, c.Inserted, c.Typed), c.Expected)
            << c.Inserted << (c.Typed ? " typed" : " pasted");
    }
}

TEST(PageWorksheet, NotesWithinLimitAreCutAsAPasteIs) {
    // One unit is left and the break needs two, so the text ends before it; y would fit but is
    // dropped too, since nothing after the cut is kept.
    const std::string over = std::string(NotesMaxLength - 1, 'x') + "\r\nyz";
    EXPECT_EQ(Notes_within_limit(over), std::string(NotesMaxLength - 1, 'x'));
    // Unlike a pasted insertion, text within the limit keeps its separators as they are.
    EXPECT_EQ(Notes_within_limit("a" + LineSeparator + "b"), "a" + LineSeparator + "b");
    const std::string kept = Notes_within_limit(std::string(300, 'x'));
    EXPECT_EQ(Notes_limit_length(kept), static_cast<std::size_t>(NotesMaxLength));
}

TEST(PageWorksheet, FieldKeepsSixUnitsAsTheDesktopFieldCountsThem) {
    const std::string e = "\xC3\xA9";  // é, one unit
    // Neither bytes nor characters are counted: six é are 12 bytes and still fit. 1234 and a pair
    // make 4 + 2 = 6, but after 12345 the pair would make 7 and is dropped whole, never halved.
    const struct {
        std::string Text, Kept;
    } cases[] = {
        {"", ""},
        {"123456", "123456"},
        {"1234567", "123456"},
        {"-12.5000", "-12.50"},
        {e + e + e + e + e + e + e, e + e + e + e + e + e},
        {"1234" + Beyond, "1234" + Beyond},
        {"12345" + Beyond, "12345"},
    };
    for (const auto& c : cases) EXPECT_EQ(Field_within_length(c.Text), c.Kept) << c.Text;
}

TEST(PageWorksheet, SavedReportHasCarriageReturnLineFeedBetweenLines) {
    EXPECT_EQ(Report_file_bytes(""), "");
    EXPECT_EQ(Report_file_bytes("one"), "one");
    EXPECT_EQ(Report_file_bytes("\none\n\ntwo\n"), "\r\none\r\n\r\ntwo\r\n");
}

TEST(PageWorksheet, MessageLinesAreSplitAtCarriageReturns) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Message_lines("INPUT ERROR\r\rEnter numeric data only."),
              (Lines{"INPUT ERROR", "", "Enter numeric data only."}));
    EXPECT_EQ(Message_lines("Maximum length of input is 6 characters."),
              (Lines{"Maximum length of input is 6 characters."}));
    // An empty message is still one empty line, not an empty list.
    EXPECT_EQ(Message_lines(""), (Lines{""}));
}

// An on-screen keyboard's key has no place (its code empty): its comma, all that a decimal pad
// offers in a comma region, types the point too; a keyboard's comma key stays a comma, which
// the key filter refuses.
TEST(PageWorksheet, KeypadDecimalKeyTypesThePointUnderEveryLayout) {
    struct Case {
        const char* Code;
        const char* Key;
        const char* Typed;
    };
    // NumpadDecimal gives the point whatever its key says; with an empty code only the comma is
    // changed, so digits and letters pass through.
    for (const Case& c :
         {Case{"NumpadDecimal", ",", "."}, Case{"NumpadDecimal", ".", "."}, Case{"Comma", ",", ","},
          Case{"Period", ".", "."}, Case{"Numpad1", "1", "1"}, Case{"KeyE", "e", "e"},
          Case{"", ",", "."}, Case{"", ".", "."}, Case{"", "5", "5"}, Case{"", "a", "a"}}) {
        EXPECT_EQ(Typed_key_text(c.Code, c.Key), c.Typed) << c.Code << " " << c.Key;
    }
}

TEST(PageWorksheet, RefusalTextsNameWhatWasDroppedAndTheWaitingField) {
    EXPECT_NE(Refusal_note(",").find("\",\""), std::string::npos);
    for (int k = 1; k <= MeasureCount; ++k) {
        const std::string name(Measure(k).ReportName);
        EXPECT_EQ(Refusal_pending_text(k, false).rfind(name + ", test:", 0), 0u) << k;
        EXPECT_EQ(Refusal_pending_text(k, true).rfind(name + ", retest:", 0), 0u) << k;
    }
}

// A measure counts as scored when both of its scores were entered.
TEST(PageWorksheet, AnnouncementCountsTheMeasuresScored) {
    ComputedCase computed;
    EXPECT_EQ(Results_announcement(computed).rfind("Computed: 7 of 7 measures scored.", 0), 0u);
    // Measure 6 lacks both scores but is taken off once, so measures 2, 5 and 6 leave 7 - 3 = 4.
    computed.Scores.TestMissing[2] = true;
    computed.Scores.RetestMissing[5] = true;
    computed.Scores.TestMissing[6] = true;
    computed.Scores.RetestMissing[6] = true;
    EXPECT_EQ(Results_announcement(computed).rfind("Computed: 4 of 7 measures scored.", 0), 0u);
    for (int k = 1; k <= MeasureCount; ++k) computed.Scores.TestMissing[k] = true;
    EXPECT_NE(Results_announcement(computed).find("no measure has both"), std::string::npos);
}

}  // namespace
}  // namespace norav::tests
