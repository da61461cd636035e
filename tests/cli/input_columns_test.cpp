/*
 * Checks how a header row decides which cell of a data row is the id, the notes, a score or a
 * column carried along. A test builds InputColumns from a header and then hands it rows whose
 * cells stand in that header's order. Entries gives the score texts, indexed by measure from 1 to
 * 7 for test and retest, together with the first refused cell if there is one. A header that
 * cannot be used throws HeaderError from the constructor, before a row is read.
 */
#include "cli/input_columns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav::tests {
namespace {

TEST(InputColumns, AnyOrderAndAbsentColumnsReadEmpty) {
    const InputColumns columns(
        {"story_immediate_retest", "notes", "id", "story_immediate_test", "speed_info_retest"});
    EXPECT_EQ(columns.Count(), 5u);
    const std::vector<std::string> row = {"35", "n", "P1", "30", "7"};
    EXPECT_EQ(columns.Id(row), "P1");
    EXPECT_EQ(columns.Notes(row), "n");
    const ComputeEntries entries = columns.Entries(row).Scores;
    EXPECT_EQ(entries.TestTexts[3], "30");
    EXPECT_EQ(entries.RetestTexts[3], "35");
    EXPECT_EQ(entries.RetestTexts[7], "7");
    // Measures without a column read as empty text. Measure 3 is left out here because the header
    // has its test column; 3 and 7 are left out below because it has their retest columns.
    for (const int k : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(entries.TestTexts[k], "");
    for (const int k : {1, 2, 4, 5, 6}) EXPECT_EQ(entries.RetestTexts[k], "");

    const InputColumns none({"figure_delayed_test"});
    // The one cell holds a score, so Id and Notes must give empty text when their columns are
    // absent, not fall back to the first cell.
    EXPECT_EQ(none.Id({"3"}), "");
    EXPECT_EQ(none.Notes({"3"}), "");
}

TEST(InputColumns, EveryAllowedNameIsAccepted) {
    const std::vector<std::string> names = Allowed_column_names();
    // The id, the notes and seven measures with a test and a retest column: 2 + 7 * 2 = 16.
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[2], "figure_immediate_test");
    EXPECT_EQ(names[15], "speed_info_retest");
    EXPECT_NO_THROW(InputColumns{names});
}

// Headers as people write them: other case, blanks around names, columns of their own.
TEST(InputColumns, NamesMatchWithoutCaseAndBlanksAndOthersAreCarried) {
    const struct {
        std::vector<std::string> Header;
        int TestColumn;  // of figure_immediate
        int IdColumn;
        std::vector<int> Carried;
        std::string TestName;  // as messages name it
    } cases[] = {
        {{"ID", "Figure_Immediate_Test"}, 1, 0, {}, "Figure_Immediate_Test"},
        {{"id", " figure_immediate_test"}, 1, 0, {}, "figure_immediate_test"},
        {{" Id\t", "FIGURE_IMMEDIATE_TEST  "}, 1, 0, {}, "FIGURE_IMMEDIATE_TEST"},
        {{"", "id", "figure_immediate_test"}, 2, 1, {0}, "figure_immediate_test"},  // R's row names
        {{"id", "age", "figure_immediate_test", "sex", "site"},
         2,
         0,
         {1, 3, 4},
         "figure_immediate_test"},
        {{"figure_immediate", "figure_immediate_test"},
         1,
         InputColumns::Absent,
         {0},
         "figure_immediate_test"},
        {{"test", "retest_date", "figure_immediate_test"},
         2,
         InputColumns::Absent,
         {0, 1},
         "figure_immediate_test"},
        {{"x", "x", "figure_immediate_test"},
         2,
         InputColumns::Absent,
         {0, 1},
         "figure_immediate_test"},
    };
    for (const auto& c : cases) {
        const InputColumns columns(c.Header);
        std::vector<std::string> row(c.Header.size());
        // The cells v0, v1 and so on tell which position was read. The cell rule passes such text
        // through unchanged, so it can be compared although it is no number.
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = "v" + std::to_string(i);
        EXPECT_EQ(columns.Entries(row).Scores.TestTexts[1],
                  row[static_cast<std::size_t>(c.TestColumn)])
            << c.Header[0];
        EXPECT_EQ(columns.Id(row), c.IdColumn == InputColumns::Absent
                                       ? ""
                                       : row[static_cast<std::size_t>(c.IdColumn)])
            << c.Header[0];
        EXPECT_EQ(columns.Carried(), c.Carried) << c.Header[0];
        // The false asks for the test column of measure 1. Its name keeps the header's case but
        // loses the blanks around it.
        EXPECT_EQ(columns.Score_column_name(1, false), c.TestName);
    }
}

// A misspelt score column must never become data carried along, and a repeated one is refused.
TEST(InputColumns, MisspeltOrRepeatedScoreColumnsAreNamed) {
    // An unknown name such as total_test is refused, while the table above carries test and
    // retest_date along. A repeat is found without regard to case and blanks, but quoted as
    // written: "ID " repeats "id".
    const struct {
        std::vector<std::string> Header;
        std::string Message;
    } cases[] = {
        {{"id", "story_imediate_test"},
         "unknown score column \"story_imediate_test\" in the header (the closest known column "
         "is \"story_immediate_test\")"},
        {{"id", "Speed_Info_Retests_retest"},
         "unknown score column \"Speed_Info_Retests_retest\" in the header (the closest known "
         "column is \"speed_info_retest\")"},
        {{"figure_delay_retest"},
         "unknown score column \"figure_delay_retest\" in the header (the closest known column "
         "is \"figure_delayed_retest\")"},
        {{"total_test"},
         "unknown score column \"total_test\" in the header (the closest known column is "
         "\"story_delayed_test\")"},
        {{"notes", "id", "notes"}, "repeated column \"notes\" in the header"},
        {{"id", "ID "}, "repeated column \"ID \" in the header"},
        {{"list_learning_retest", "List_Learning_Retest"},
         "repeated column \"List_Learning_Retest\" in the header"},
    };
    for (const auto& c : cases) {
        try {
            InputColumns columns(c.Header);
            // Reached when the constructor throws nothing; without it an accepted header would
            // pass the test unnoticed.
            ADD_FAILURE() << "accepted " << c.Message;
        } catch (const HeaderError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

// Each score cell is read by the batch's cell rule (score_cell_test.cpp has its cases), the
// notes are not; the first refused cell is the one the worksheet would check first: test fields
// before retest fields, each in catalogue order.
TEST(InputColumns, ScoreCellsByTheCellRuleFirstRefusalInCheckingOrder) {
    CellRules comma;
    comma.DecimalComma = true;
    const InputColumns columns({"notes", "speed_info_test", "story_delayed_retest",
                                "figure_immediate_retest", "story_delayed_test"},
                               comma);
    // Cells in header order: notes, test 7, retest 4, retest 1, test 4. Two of them are refused,
    // "." and "-".
    const std::vector<std::string> row = {" . ", " NA", "30,5 ", ".", "-"};
    const RowEntries entries = columns.Entries(row);
    EXPECT_EQ(entries.Scores.TestTexts[7], "");
    EXPECT_EQ(entries.Scores.RetestTexts[4], "30.5");
    EXPECT_EQ(entries.Scores.RetestTexts[1], "");  // refused, so not scored
    EXPECT_EQ(entries.Scores.TestTexts[4], "");
    EXPECT_EQ(columns.Notes(row), " . ");
    // Retest 1 stands before test 4 in the row, but test fields are checked first.
    ASSERT_TRUE(entries.Refused);
    EXPECT_FALSE(entries.Refused->Retest);
    EXPECT_EQ(entries.Refused->Measure, 4);
    EXPECT_EQ(entries.Refused->Message,
              "\"-\" is not a score; if it marks a missing score, add --na -");

    const RowEntries retestOnly = columns.Entries({"", "", "", "1 2", "20"});
    ASSERT_TRUE(retestOnly.Refused);
    EXPECT_TRUE(retestOnly.Refused->Retest);
    EXPECT_EQ(retestOnly.Refused->Measure, 1);
    // The same row with the blank taken out of "1 2" has nothing refused.
    EXPECT_FALSE(columns.Entries({"", "", "", "12", "20"}).Refused);
}

}  // namespace
}  // namespace norav::tests
