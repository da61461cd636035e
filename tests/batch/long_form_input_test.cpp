/*
 * Checks long-form input, where each line holds one measure of a person, at two levels. Header
 * recognition and the gathering of lines into rows are tested directly on the source over a CSV
 * reader, with each gathered row flattened to text. The remaining tests run the whole scorer in
 * memory: Score feeds it a string and keeps its exit status, its output and the diagnostics it
 * raised, and Find picks a diagnostic out by kind. The shared Wide table serves as input to
 * several of these tests, so a changed row there shifts the expected ids and counts elsewhere.
 */
#include "batch/long_form_input.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_scorer.hpp"
#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

TEST(LongFormInput, TheLongFormsHeaderIsKnownByItsColumns) {
    // Case and further columns do not matter, but an id column and all three of measure, test and
    // retest must be there, and a wide score column beside them makes the header not a long one.
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"id", "measure", "test", "retest"}, true},
        {{"ID", "age", "Measure", "Test", "Retest", "t_score", "status"}, true},
        {{"id", "measure", "test"}, false},
        {{"measure", "test", "retest"}, false},  // no id column
        {{"id", "measure", "test", "retest", "story_immediate_test"}, false},
    };
    for (const auto& [header, isLong] : cases) {
        EXPECT_EQ(Is_long_form_header(header, {}), isLong) << header.size();
    }
    // The second argument names the id column: record_id counts as one only when it is given
    // there.
    EXPECT_TRUE(Is_long_form_header({"record_id", "measure", "test", "retest"}, "record_id"));
    EXPECT_FALSE(Is_long_form_header({"record_id", "measure", "test", "retest"}, {}));
}

// The rows a long table is gathered into: each as its line, its cells past the header's
// measure columns joined, and its error.
std::vector<std::string> Gathered(const std::string& csv) {
    std::istringstream in(csv);
    CsvReader reader(in);
    CsvRecord header;
    // The header is taken off the reader first, so that the source goes on from the first data
    // line.
    reader.Next(header);
    LongFormSource source(header, reader, {});
    std::vector<std::string> rows;
    CsvRecord record;
    source.Next(record);
    // The first record out of the source is the gathered table's header: the columns kept, then a
    // test and a retest column for each measure. From id,age,measure,test,retest come 2 + 2 * 7
    // fields, so kept is 2.
    std::size_t kept = record.Fields.size() - 2 * MeasureCount;
    for (CsvRecord row; source.Next(row);) {
        std::string text = std::to_string(row.Line) + "-" + std::to_string(row.LastLine) + ":";
        for (std::size_t i = 0; i < row.Fields.size(); ++i) {
            // Kept cells are shown even when empty, measure cells only when filled. The text
            // therefore gives the scores in column order without saying which measure they belong
            // to.
            if (i < kept || !row.Fields[i].empty()) text += (i > 0 ? "," : "") + row.Fields[i];
        }
        if (!row.Error.empty()) text += " ! " + row.Error;
        rows.push_back(text);
    }
    return rows;
}

TEST(LongFormInput, ConsecutiveLinesOfOneIdAreOneRowUntilAMeasureComesAgain) {
    // P3's row keeps the age of its first line, 61, and still takes the scores of the line that
    // differs. P5's short line closes its row, so the next line starts another although the id is
    // the same.
    const std::string csv =
        "id,age,measure,test,retest\n"
        "P1,70,story_immediate,30,35\n"
        "P1,70,Speed Info,50,55\n"
        "P1,71,story_immediate,31,36\n"  // a measure again: the next row
        "P2,60,story_immediate,20,22\n"  // another id: the next row
        "P3,61,story_immediate,20,22\n"
        "P3,62,speed_info,1,2\n"   // other cells than its row's
        "P4,63,memory,1,2\n"       // no measure
        "P5,64,story_immediate\n"  // too few fields: a row of its own
        "P5,64,speed_info,3,4\n";
    const std::vector<std::string> expected = {
        "2-3:P1,70,30,35,50,55",
        "4-4:P1,71,31,36",
        "5-5:P2,60,20,22",
        "6-7:P3,61,20,22,1,2 ! line 7: the row's lines differ in column \"age\", which each of "
        "them must hold alike",
        "8-8:P4,63 ! the measure \"memory\" is none of the measures (figure_immediate, ...)",
        "9-9:P5,64 ! the line has 3 fields but the header has 5",
        "10-10:P5,64,3,4",
    };
    EXPECT_EQ(Gathered(csv), expected);
}

// A run of the scorer in process, with the default statistics.
struct ScorerRun {
    int Status = 0;
    std::string Out;
    std::vector<Diagnostic> Told;
};

class Collecting : public Progress {
  public:
    void Print_line(const std::string& /*line*/) override {}
    void Print_note(NoteKind /*kind*/, const std::string& /*line*/) override {}
    void Update(const ProgressValue& /*value*/) override {}
    void Finish(const ProgressValue& /*value*/) override {}
    void Diagnose(const Diagnostic& diagnostic) override { Told.push_back(diagnostic); }
    std::vector<Diagnostic> Told;
};

// The options are taken by value, so the thread setting changed here does not reach a caller that
// uses its options again.
ScorerRun Score(const std::string& csv, BatchOptions options) {
#ifdef NORAV_TEST_IN_TURN
    options.Threads = 0;
#endif
    std::istringstream in(csv);
    std::ostringstream out;
    Collecting progress;
    ScorerRun run;
    run.Status = BatchScorer(options).Run(in, out, progress);
    run.Out = out.str();
    run.Told = progress.Told;
    return run;
}

// Gives the first diagnostic of the kind, or null if there is none. The pointer leads into
// run.Told, so the run must be a named variable that outlives it, not a temporary.
const Diagnostic* Find(const ScorerRun& run, DiagnosticKind kind) {
    for (const Diagnostic& d : run.Told) {
        if (d.Kind == kind) return &d;
    }
    return nullptr;
}

// Two rows are there to be rejected: P2's x is no score, and P3 has 4 fields under a header of 5.
// P1 comes back after another id, P4 on the very next line, and one row has an empty id.
const std::string Wide =
    "id,site,notes,story_immediate_test,story_immediate_retest\n"
    "P1,n,\"a, b\",30,35\n"
    "P2,s,,x,35\n"
    "P1,e,,10,12\n"
    "P3,w,,10\n"
    ",w,,10,12\n"
    "P4,w,,10,12\n"
    "P4,w,,10,12\n";

// P4's two adjacent rows stay apart on the way back because a measure that comes again starts a
// new row.
TEST(LongFormInput, TheLongFormScoredAgainIsTheSameAndItsReportTheWideInputs) {
    BatchOptions options;
    options.Long = true;
    const ScorerRun first = Score(Wide, options);
    EXPECT_EQ(first.Status, ExitSomeRejected);
    // Default options, without Long: the form of the input alone decides that of the output.
    const ScorerRun again = Score(first.Out, BatchOptions{});  // the long form is written again
    EXPECT_EQ(again.Out, first.Out);
    EXPECT_NE(Find(again, DiagnosticKind::LongFormRead), nullptr);
    // The result columns of the first run are part of the long form, so they raise no notice of
    // earlier results.
    EXPECT_EQ(Find(again, DiagnosticKind::EarlierResults), nullptr);

    BatchOptions report;
    report.Format = OutputFormat::Report;
    EXPECT_EQ(Score(first.Out, report).Out, Score(Wide, report).Out);
}

TEST(LongFormInput, RepeatedAndEmptyIdsAreCountedAsData) {
    const ScorerRun run = Score(Wide, BatchOptions{});
    const Diagnostic* repeated = Find(run, DiagnosticKind::IdsRepeated);
    ASSERT_NE(repeated, nullptr);
    // Counts ids, not rows: P1 and P4 each stand on two rows, which makes 2.
    EXPECT_EQ(repeated->Count, 2U);
    EXPECT_EQ(repeated->Ids, (std::vector<std::string>{"P1", "P4"}));
    const Diagnostic* empty = Find(run, DiagnosticKind::IdsEmpty);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count, 1U);
    const Diagnostic* summary = Find(run, DiagnosticKind::Summary);
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->Text.ends_with(
        "; 2 ids on more than one row (P1, P4); 1 scored row without an id"))
        << summary->Text;

    // Without an id column there is nothing to count.
    const ScorerRun noIds = Score("story_immediate_test\n30\n30\n", BatchOptions{});
    EXPECT_EQ(Find(noIds, DiagnosticKind::IdsRepeated), nullptr);
    EXPECT_EQ(Find(noIds, DiagnosticKind::IdsEmpty), nullptr);
}

TEST(LongFormInput, ReportIdStartsEachBlocksNotes) {
    BatchOptions options;
    options.Format = OutputFormat::Report;
    options.ReportId = true;
    const std::string report = Score(Wide, options).Out;
    // The id takes the first line of the notes and the row's own notes follow, indented, on the
    // next. P4 has no notes, so its id stands alone.
    EXPECT_NE(report.find(" User's Notes: Id: P1\n               a, b\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find(" User's Notes: Id: P4\n"), std::string::npos);
    options.ReportId = false;
    EXPECT_EQ(Score(Wide, options).Out.find("Id:"), std::string::npos);
}

}  // namespace
}  // namespace norav::tests

namespace norav::tests {
namespace {

// A range of a file split between the page's workers may hold part of a person's visits or of
// a row's lines: such tables are refused there, not scored in pieces.
TEST(LongFormInput, TablesReshapedWholeAreRefusedInARange) {
    BatchOptions range;
    range.RangeFirstLine = 40;
    const ScorerRun longForm = Score("id,measure,test,retest\nP1,story_immediate,30,35\n", range);
    EXPECT_EQ(longForm.Status, ExitFailure);
    ASSERT_FALSE(longForm.Told.empty());
    EXPECT_NE(longForm.Told.front().Text.find("not from a range"), std::string::npos);
    EXPECT_EQ(longForm.Out, "");

    // The same options go on, so RangeFirstLine is still 40 and the visit table is refused as part
    // of a range too.
    range.VisitColumn = "visit";
    range.TestVisit = "base";
    const ScorerRun visits = Score("id,visit,story_immediate\nP1,base,30\nP1,m6,35\n", range);
    EXPECT_EQ(visits.Status, ExitFailure);
    ASSERT_FALSE(visits.Told.empty());
    EXPECT_EQ(visits.Told.front().Kind, DiagnosticKind::VisitPairing);
    EXPECT_EQ(visits.Out, "");
}

}  // namespace
}  // namespace norav::tests
