#include "batch/input_columns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcome/output_columns.hpp"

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
    for (const int k : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(entries.TestTexts[k], "");
    for (const int k : {1, 2, 4, 5, 6}) EXPECT_EQ(entries.RetestTexts[k], "");

    const InputColumns none({"figure_delayed_test"});
    EXPECT_EQ(none.Id({"3"}), "");
    EXPECT_EQ(none.Notes({"3"}), "");
}

TEST(InputColumns, EveryAllowedNameIsAccepted) {
    const std::vector<std::string> names = Allowed_column_names();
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
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = "v" + std::to_string(i);
        EXPECT_EQ(columns.Entries(row).Scores.TestTexts[1],
                  row[static_cast<std::size_t>(c.TestColumn)])
            << c.Header[0];
        EXPECT_EQ(columns.Id(row), c.IdColumn == InputColumns::Absent
                                       ? ""
                                       : row[static_cast<std::size_t>(c.IdColumn)])
            << c.Header[0];
        EXPECT_EQ(columns.Carried(), c.Carried) << c.Header[0];
        EXPECT_EQ(columns.Score_column_name(1, false), c.TestName);
    }
}

// A misspelt score column must never become data carried along, and a repeated one is refused.
TEST(InputColumns, MisspeltOrRepeatedScoreColumnsAreNamed) {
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
        {{"notes", "id", "notes"},
         "repeated column: \"notes\" (column 1) and \"notes\" (column 3) both name notes"},
        {{"id", "ID "}, "repeated column: \"id\" (column 1) and \"ID \" (column 2) both name id"},
        {{"list_learning_retest", "List_Learning_Retest"},
         "repeated column: \"list_learning_retest\" (column 1) and \"List_Learning_Retest\" "
         "(column 2) both name list_learning_retest"},
        // Named once each as written, twice once the words are joined alike.
        {{"age", "story_immediate_test", "Story.Immediate.Test"},
         "repeated column: \"story_immediate_test\" (column 2) and \"Story.Immediate.Test\" "
         "(column 3) both name story_immediate_test"},
        {{"StoryDelayedRetest", "story delayed retest"},
         "repeated column: \"StoryDelayedRetest\" (column 1) and \"story delayed retest\" "
         "(column 2) both name story_delayed_retest"},
    };
    for (const auto& c : cases) {
        try {
            InputColumns columns(c.Header);
            ADD_FAILURE() << "accepted " << c.Message;
        } catch (const HeaderError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

// What the header makes of its first column: the scorer column it is (a score column's name,
// id or notes), "carried", "earlier" (an earlier run's result), or the message refusing the
// header.
std::string Reading(const std::vector<std::string>& header, const HeaderRules& rules = {}) {
    try {
        const InputColumns columns(header, {}, rules);
        std::vector<std::string> row(header.size());
        row[0] = "first1";
        if (columns.Id(row) == "first1") return "id";
        if (columns.Notes(row) == "first1") return "notes";
        const ComputeEntries entries = columns.Entries(row).Scores;
        for (int k = 1; k <= MeasureCount; ++k) {
            if (entries.TestTexts[k] == "first1") return std::string(Measure_key(k)) + "_test";
            if (entries.RetestTexts[k] == "first1") return std::string(Measure_key(k)) + "_retest";
        }
        if (!columns.Carried().empty() && columns.Carried().front() == 0) return "carried";
        if (!columns.Earlier_results().empty() && columns.Earlier_results().front() == 0) {
            return "earlier";
        }
        return "read as nothing";
    } catch (const HeaderError& e) {
        return e.what();
    }
}

std::string Unknown(const std::string& name, const std::string& closest) {
    return "unknown score column \"" + name + "\" in the header (the closest known column is \"" +
           closest + "\")";
}

std::string Second(const std::string& name, const std::string& score) {
    return "column \"" + name + "\" looks like a second " + score +
           " column, numbered as pandas and R number a repeated name (" + score +
           ".1); keep one of them";
}

// Names as R, pandas, spreadsheets and people write them: each is one scorer column, data to
// carry, an earlier run's result, or refused as a score column that is none. A misread score
// column must never pass as data, nor a column of data be taken for a score.
TEST(InputColumns, HeaderNamesAsLabsWriteThem) {
    const struct {
        std::string Name;
        std::string Reading;
    } cases[] = {
        {"story_immediate_test", "story_immediate_test"},
        {"story.immediate.test", "story_immediate_test"},  // R's check.names
        {"Story Immediate Test", "story_immediate_test"},
        {"StoryImmediateTest", "story_immediate_test"},
        {"storyImmediateTest", "story_immediate_test"},
        {"story-immediate-test", "story_immediate_test"},
        {" STORY_IMMEDIATE_TEST\t", "story_immediate_test"},
        {"Story__Immediate  Test", "story_immediate_test"},
        {"Story_Immediate.retest", "story_immediate_retest"},
        {"FigureDelayedRetest", "figure_delayed_retest"},
        {"Speed.Info.Test", "speed_info_test"},
        {"designLearning_retest", "design_learning_retest"},
        {"ID", "id"},
        {"Id", "id"},
        {" Notes", "notes"},
        {"NOTES", "notes"},
        // Data of the lab's own, also beside a score column's name.
        {"age", "carried"},
        {"Age", "carried"},
        {"site", "carried"},
        {"sex", "carried"},
        {"test", "carried"},
        {"test_date", "carried"},
        {"TestDate", "carried"},
        {"retest_date", "carried"},
        {"", "carried"},  // R's row names
        {"participant_id", "carried"},
        {"figure_immediate", "carried"},
        {"story_immediate_test_date", "carried"},
        {"StoryImmediateTestDate", "carried"},
        {"story_immediate_test_z", "carried"},
        {"story_immediate", "carried"},
        // Names of the output's own columns, without the rest of them: a survey tool's Status,
        // a lab's message or a statistic of its own are data.
        {"status", "carried"},
        {"message", "carried"},
        {"Status", "carried"},
        {"story_immediate_t_score", "carried"},
        {"speed_info_percent_high", "carried"},
        {"figure_delayed_t_low", "carried"},
        // Score columns misspelt, or copies numbered by the program that read the table.
        {"story_immediate_tst", Unknown("story_immediate_tst", "story_immediate_test")},
        {"story_imediate_test", Unknown("story_imediate_test", "story_immediate_test")},
        {"storyimmediatetest", Unknown("storyimmediatetest", "story_immediate_test")},
        {"story_immediate_tests", Unknown("story_immediate_tests", "story_immediate_test")},
        {"story_immediate_test1", Unknown("story_immediate_test1", "story_immediate_test")},
        {"StoryImmediateRestest", Unknown("StoryImmediateRestest", "story_immediate_retest")},
        {"speed_inf_retest", Unknown("speed_inf_retest", "speed_info_retest")},
        {"age_at_retest", Unknown("age_at_retest", "speed_info_retest")},
        {"story_immediate_test.1", Second("story_immediate_test.1", "story_immediate_test")},
        {"story.immediate.test.2", Second("story.immediate.test.2", "story_immediate_test")},
        {"Story Immediate Test 1", Second("Story Immediate Test 1", "story_immediate_test")},
        {"story_immediate_test_2", Second("story_immediate_test_2", "story_immediate_test")},
        {"figure_delayed_retest.1", Second("figure_delayed_retest.1", "figure_delayed_retest")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reading({c.Name, "list_learning_test"}), c.Reading) << c.Name;
    }
}

// --id and --carry: the columns they name are found as the scorer's own names are, and must be
// there; a carried column keeps what would be refused, but never takes the name of a column the
// scorer reads.
TEST(InputColumns, IdAndCarriedColumnsByName) {
    HeaderRules participant;
    participant.IdColumn = "participant_id";
    HeaderRules ageAtRetest;
    ageAtRetest.Carry = {"Age At Retest"};
    HeaderRules misspelt;
    misspelt.Carry = {"story_immediate_tst", "story_immediate_test.1"};
    HeaderRules both = participant;
    both.Carry = {"participant_id"};
    const auto carrying = [](std::string name) {
        HeaderRules rules;
        rules.Carry = {std::move(name)};
        return rules;
    };
    const struct {
        std::vector<std::string> Header;
        HeaderRules Rules;
        std::string Reading;
    } cases[] = {
        {{"participant_id", "id_card", "list_learning_test"}, participant, "id"},
        {{"ParticipantID", "list_learning_test"}, participant, "id"},
        {{"age_at_retest", "list_learning_test"}, ageAtRetest, "carried"},
        {{"story_immediate_tst", "list_learning_test", "story_immediate_test.1"},
         misspelt,
         "carried"},
        {{"story_immediate_test.1", "list_learning_test", "story_immediate_tst"},
         misspelt,
         "carried"},
        {{"age", "list_learning_test"},
         participant,
         "the id column \"participant_id\" is not in the header"},
        {{"age", "list_learning_test"},
         ageAtRetest,
         "the column \"Age At Retest\" to carry is not in the header"},
        {{"participant_id", "ID", "list_learning_test"},
         participant,
         "column \"ID\" is named id, but the id column is \"participant_id\""},
        {{"participant_id", "list_learning_test"},
         both,
         "the column \"participant_id\" is the id column; it is not carried"},
        {{"id", "list_learning_test"},
         carrying("id"),
         "the column \"id\" is the id column; it is not carried"},
        {{"list_learning_test", "story_immediate_test"},
         carrying("story_immediate_test"),
         "the column \"story_immediate_test\" cannot be carried: the output has a "
         "story_immediate_test column of its own"},
        {{"Status", "list_learning_test"}, carrying("Status"), "carried"},
        {{"notes", "list_learning_test"},
         carrying("Notes"),
         "the column \"Notes\" cannot be carried: the output has a notes column of its own"},
        {{"participant_id", "participant id", "list_learning_test"},
         participant,
         "repeated column: \"participant_id\" (column 1) and \"participant id\" (column 2) both "
         "name participant_id"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reading(c.Header, c.Rules), c.Reading) << c.Header[0];
    }
    // The id column read, the carried one kept in its place.
    HeaderRules rules = participant;
    rules.Carry = {"age_at_retest"};
    const InputColumns columns({"age_at_retest", "list_learning_test", "participant_id"}, {},
                               rules);
    EXPECT_EQ(columns.Id({"70", "30", "P7"}), "P7");
    EXPECT_EQ(columns.Carried(), std::vector<int>{0});
    // Not carried, a column that looks like a score column is refused with the remedy of keeping
    // it, as data for the front end to word.
    try {
        const InputColumns refused({"age_at_retest", "list_learning_test"});
        ADD_FAILURE() << "age_at_retest read";
    } catch (const HeaderError& e) {
        EXPECT_EQ(e.what(), Unknown("age_at_retest", "speed_info_retest"));
        EXPECT_EQ(e.Suggested().Kind, RemedyKind::KeepColumn);
        EXPECT_EQ(e.Suggested().Value, "age_at_retest");
    }
}

// A header with no score column scores nothing: refused, saying what the columns are called.
TEST(InputColumns, NoScoreColumnIsRefused) {
    const std::string message =
        "no score column in the header: score columns are named K_test and K_retest, with K one "
        "of figure_immediate, figure_delayed, story_immediate, story_delayed, list_learning, "
        "design_learning or speed_info (as figure_immediate_test)";
    for (const std::vector<std::string>& header :
         {std::vector<std::string>{"id", "age"},
          {"id", "notes"},
          {"x"},
          {},
          {"status"},
          {"story_immediate", "story_immediate_test_date"}}) {
        EXPECT_EQ(Reading(header), message) << header.size();
    }
}

// The test a sheet's header passes to be the one read: a score column named, misspelt or not.
TEST(InputColumns, HeadersThatHoldScoreColumns) {
    EXPECT_TRUE(Holds_score_columns({"id", " Story_Immediate_Test "}));
    EXPECT_TRUE(Holds_score_columns({"story_imediate_test"}));  // the scorer names the misspelling
    EXPECT_FALSE(Holds_score_columns({"id", "notes", "age"}));
    EXPECT_FALSE(Holds_score_columns({"This workbook holds the scores"}));
}

// The output of a run read as input: its results are recognised, neither read nor carried, so
// that scoring it again gives what scoring the input gave.
TEST(InputColumns, AnEarlierRunsOutputIsReadAsItsInput) {
    const std::vector<std::string> header = Output_column_names({"age", "site"});
    const InputColumns columns(header);
    EXPECT_EQ(columns.Carried(), (std::vector<int>{1, 2}));
    const std::size_t results = 2 + MeasureCount * (Measure_column_count() - 2);
    ASSERT_EQ(columns.Earlier_results().size(), results);
    EXPECT_EQ(columns.Header_text(columns.Earlier_results().front()), "status");
    std::vector<std::string> row(header.size());
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = header[i] + "1";
    EXPECT_EQ(columns.Id(row), "id1");
    EXPECT_EQ(columns.Entries(row).Scores.RetestTexts[7], "speed_info_retest1");
    EXPECT_EQ(Earlier_results_message(columns),
              "the input holds an earlier run's results (status, message, "
              "figure_immediate_t_score, ..., " +
                  std::to_string(results) + " columns); they are replaced by this run's");

    // Only the whole set marks an earlier run: one result column less, and all are data.
    std::vector<std::string> partial = header;
    partial.pop_back();
    EXPECT_TRUE(InputColumns(partial).Earlier_results().empty());
    EXPECT_EQ(InputColumns(partial).Carried().size(), 2 + results - 1);

    // A lab's own Status, carried by the earlier run, stands before the output's status and is
    // carried again; --carry asks for no more than that.
    const std::vector<std::string> survey = Output_column_names({"Status"});
    HeaderRules carryStatus;
    carryStatus.Carry = {"Status"};
    for (const HeaderRules& rules : {HeaderRules{}, carryStatus}) {
        const InputColumns again(survey, {}, rules);
        EXPECT_EQ(again.Carried(), std::vector<int>{1});
        ASSERT_EQ(again.Earlier_results().size(), results);
        EXPECT_EQ(again.Earlier_results().front(), 3);
    }
}

// A row that the earlier run rejected for what the record was, with no score cell to be
// rejected by again, keeps its rejection; a row that run accepted, or a header that is no run's
// output, has none.
TEST(InputColumns, AnEarlierRunsRejectionIsKnownByItsStatus) {
    const std::vector<std::string> header = Output_column_names({"Status"});
    const InputColumns columns(header);
    std::vector<std::string> row(header.size());
    row[1] = "error";  // the lab's own column
    EXPECT_FALSE(columns.Earlier_rejection(row));
    row[3] = "error";
    row[4] = "the row has 4 fields but the header has 5";
    EXPECT_EQ(columns.Earlier_rejection(row), "the row has 4 fields but the header has 5");
    row[3] = "ok";
    EXPECT_FALSE(columns.Earlier_rejection(row));
    EXPECT_FALSE(InputColumns({"status", "message", "list_learning_test"})
                     .Earlier_rejection({"error", "why", ""}));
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
    EXPECT_EQ(entries.Refused->Message, "\"-\" is not a score");
    EXPECT_EQ(entries.RefusedRemedy.Kind, RemedyKind::MissingCode);
    EXPECT_EQ(entries.RefusedRemedy.Value, "-");

    const RowEntries retestOnly = columns.Entries({"", "", "", "1 2", "20"});
    ASSERT_TRUE(retestOnly.Refused);
    EXPECT_TRUE(retestOnly.Refused->Retest);
    EXPECT_EQ(retestOnly.Refused->Measure, 1);
    EXPECT_FALSE(columns.Entries({"", "", "", "12", "20"}).Refused);
}

}  // namespace
}  // namespace norav::tests
