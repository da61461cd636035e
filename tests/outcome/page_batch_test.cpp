/*
 * Pins the wording and small parsing rules of a page that scores a CSV file: its status line,
 * counts, refusals, list fields and the names of the files it offers. The tests call free
 * functions with fixed arguments and compare the results with values written out here, so they
 * share no state and need no order. The text on ids opens with a blank because it is joined on
 * after the counts.
 */
#include "outcome/page_batch.hpp"

#include <gtest/gtest.h>

namespace norav::tests {
namespace {

TEST(PageBatch, StatusLineTellsEachStep) {
    struct Row {
        BatchStep Step;
        bool Report;
        const char* Detail;
        const char* Text;
    };
    // The detail replaces the ellipsis after a colon while reading or in progress. Scoring puts it
    // in brackets as a byte count, so 120 gives (120 bytes), and a scored file's line ends with it
    // after a blank, or without that blank when it is empty.
    const Row rows[] = {
        {BatchStep::NoFile, false, "", "Choose a CSV file first."},
        {BatchStep::Reading, false, "", "Reading lab.csv\u2026"},
        {BatchStep::Reading, false, "1.0 of 2.0 MB read", "Reading lab.csv: 1.0 of 2.0 MB read"},
        {BatchStep::Scoring, false, "120", "Scoring lab.csv (120 bytes)\u2026"},
        {BatchStep::Progress, false, "10 rows", "Scoring lab.csv: 10 rows"},
        {BatchStep::NotScored, false, "no score column", "Not scored: no score column"},
        {BatchStep::Cancelled, true, "",
         "Cancelled: lab.csv was not scored, and nothing was downloaded."},
        {BatchStep::AllAccepted, true, "3 rows read: 3 scored, 0 rejected.",
         "Scored lab.csv: every row accepted; the download of the result started. 3 rows read: 3 "
         "scored, 0 rejected."},
        {BatchStep::SomeRejected, false, "",
         "Scored lab.csv: some rows were rejected; the download of the result, which marks them, "
         "started, and they are listed below."},
        // A report holds no rejected row: the line says where they are.
        {BatchStep::SomeRejected, true, "2 rows read: 1 scored, 1 rejected.",
         "Scored lab.csv: some rows were rejected; the download of the report of the others "
         "started, and the rejected rows are listed below and in their own file. 2 rows read: 1 "
         "scored, 1 rejected."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Batch_status_text(row.Step, "lab.csv", row.Report, row.Detail), row.Text);
    }
}

TEST(PageBatch, CountsAndTheRestOfACutList) {
    EXPECT_EQ(Batch_counts_text(1, 0), "1 row read: 1 scored, 0 rejected.");
    // The second argument counts the rejected rows, and the scored ones are the difference: 200000
    // - 10 = 199990.
    EXPECT_EQ(Batch_counts_text(200000, 10), "200000 rows read: 199990 scored, 10 rejected.");
    EXPECT_EQ(Batch_more_rejected_text(1),
              "and 1 more row, all of them in the file of rejected rows");
}

// The list controls' entries between commas, each without its blanks; an entry with a comma, or
// blanks at its ends, is one that they cannot hold.
TEST(PageBatch, ListControlsHoldEntriesBetweenCommas) {
    using List = std::vector<std::string>;
    EXPECT_EQ(Batch_list_entries(""), List{});
    EXPECT_EQ(Batch_list_entries(" , ,"), List{});
    // Blanks and tabs go from an entry's ends but stay inside it, and the trailing comma adds no
    // empty entry.
    EXPECT_EQ(Batch_list_entries(".,-99 , not done\t,"), (List{".", "-99", "not done"}));
    EXPECT_EQ(Batch_list_entries("age_at_retest"), List{"age_at_retest"});
    // An entry is held only if the list would give it back unchanged: n,a would split in two, a
    // leading blank would be trimmed, an empty text would vanish.
    EXPECT_TRUE(Batch_list_holds("not done"));
    EXPECT_FALSE(Batch_list_holds("n,a"));
    EXPECT_FALSE(Batch_list_holds(" x"));
    EXPECT_FALSE(Batch_list_holds(""));
    EXPECT_EQ(Batch_missing_hint({"NA", "N/A"}),
              "Cell texts that mark a missing score, between commas (for example: ., -99, not "
              "done); an empty cell, NA and N/A always do.");
}

TEST(PageBatch, TitleLinesToSkipTakeAWholeNumberWithinTheBound) {
    EXPECT_EQ(Batch_skip_lines("", 10), 0u);
    EXPECT_EQ(Batch_skip_lines("0", 10), 0u);
    EXPECT_EQ(Batch_skip_lines("10", 10), 10u);
    // The bound itself passes and one more is refused. The last text does not fit in 64 bits, so
    // it must be refused rather than wrap round to a small number.
    for (const char* text : {"11", "-1", "1.5", "2 ", "x", "99999999999999999999999"}) {
        EXPECT_FALSE(Batch_skip_lines(text, 10)) << text;
    }
    EXPECT_EQ(Batch_skip_refusal(10),
              "Title lines to skip takes a whole number of lines from 0 to 10");
}

TEST(PageBatch, ABinaryFileIsNamedWhereItsKindIsKnown) {
    EXPECT_EQ(Batch_refusal_text(BatchRefusal::Binary, "a PDF document"),
              "the file is a PDF document, not a table; choose the CSV file of the sheet");
    // Searching backwards from position 0 can match only at the start, so just the opening of the
    // general text is fixed.
    EXPECT_EQ(
        Batch_refusal_text(BatchRefusal::Binary).rfind("the file is not text but a binary", 0), 0u);
}

TEST(PageBatch, ResultFileNameDropsTheLastExtension) {
    EXPECT_EQ(Batch_result_file_name("lab.2024.csv", false), "lab.2024-scored.csv");
    EXPECT_EQ(Batch_result_file_name("lab.csv", true), "lab-report.txt");
    EXPECT_EQ(Batch_result_file_name("lab", false), "lab-scored.csv");
    EXPECT_EQ(Batch_rejected_file_name("lab.2024.csv"), "lab.2024-rejected.csv");
}

// The run's summary after its counts: ids repeated (the first few named) and rows without an id.
TEST(PageBatch, IdsTextNamesTheFirstRepeatedAndCountsTheEmpty) {
    EXPECT_EQ(Batch_ids_text(0, {}, 0), "");
    EXPECT_EQ(Batch_ids_text(1, {"P1"}, 0), " 1 id stands on more than one row: P1.");
    // The total and the names are separate arguments: 7 repeated ids with 5 named leave 2 more.
    // Each noun and verb follows its own count.
    EXPECT_EQ(
        Batch_ids_text(7, {"a", "b", "c", "d", "e"}, 1),
        " 7 ids stand on more than one row: a, b, c, d, e and 2 more. 1 scored row has no id.");
    EXPECT_EQ(Batch_ids_text(0, {}, 3), " 3 scored rows have no id.");
}

// Visits need the column naming them; the rest of what the scorer refuses it says itself.
TEST(PageBatch, VisitsWithoutAVisitColumnAreRefused) {
    EXPECT_FALSE(Batch_visits_refusal("", "", {}));
    EXPECT_FALSE(Batch_visits_refusal("event", "", {}));
    EXPECT_FALSE(Batch_visits_refusal("event", "base", {"one"}));
    const std::string why =
        "Test visit and Retest visits need a Visit column, the column naming each row's visit";
    // Either a test visit or a retest visit alone is enough to need the column.
    EXPECT_EQ(Batch_visits_refusal("", "base", {}), why);
    EXPECT_EQ(Batch_visits_refusal("", "", {"one"}), why);
}

}  // namespace
}  // namespace norav::tests
