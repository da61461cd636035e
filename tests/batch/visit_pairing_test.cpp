/*
 * Checks how a table with one row per person and visit is turned into rows that hold a test and a
 * retest score side by side. Pair runs Pair_visits over a CSV text and gathers either the refusal
 * or the note and all the paired records into a Made, which the tests then inspect. Faults come at
 * two levels: one in the header or the named visits refuses the whole table, while one in a single
 * row becomes an Error on that row's record and the others are still paired.
 */
#include "batch/visit_pairing.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

// Refused decides how to read Told; when it is true, Records stays empty.
struct Made {
    std::vector<CsvRecord> Records;  // the header first
    Diagnostic Told;                 // the note, or why the table cannot be paired
    bool Refused = false;
};

// An empty retest list names no visit, so rows of every visit but the test one are scored; an
// empty idColumn leaves the id column to be found, here "id".
Made Pair(const std::string& csv, const std::string& test, std::vector<std::string> retest = {},
          const std::string& idColumn = {}) {
    std::istringstream in(csv);
    CsvReader reader(in);
    BatchOptions options;
    options.VisitColumn = "visit";
    options.TestVisit = test;
    options.RetestVisits = std::move(retest);
    options.Columns.IdColumn = idColumn;
    auto paired = Pair_visits(reader, options);
    Made made;
    if (auto* refused = std::get_if<Diagnostic>(&paired)) {
        made.Told = *refused;
        made.Refused = true;
        return made;
    }
    auto& visits = std::get<PairedVisits>(paired);
    made.Told = visits.Told;
    // The rows are drawn one by one, so they are read to the end here, while the reader and its
    // stream, both local, still exist.
    for (CsvRecord record; visits.Rows->Next(record);) made.Records.push_back(record);
    return made;
}

// Adds no quotes, so an empty last cell shows as a trailing comma: P1, m12, e and empty notes give
// "P1,m12,e,".
std::string Joined(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i > 0 ? "," : "") + fields[i];
    return text;
}

// The paired row's own cells and its story immediate and speed scores, or its error.
std::string Shown(const CsvRecord& record) {
    // A rejected record shows only its line and its error; its cells are checked separately.
    if (!record.Error.empty()) return "line " + std::to_string(record.Line) + ": " + record.Error;
    const std::vector<std::string>& f = record.Fields;
    // id, visit, site, notes, then figure immediate ... speed, test and retest each.
    return "line " + std::to_string(record.Line) + ": " + Joined({f[0], f[1], f[2], f[3]}) + " | " +
           f[8] + "," + f[9] + " " + f[16] + "," + f[17];
}

const std::string Table =
    "id,visit,site,notes,story_immediate,Speed Info\n"
    "P1,base,n,a,30,50\n"
    "P1,m6,n,b,33,55\n"
    "P2,m6,s,,28,40\n"  // no baseline
    "P1,m12,e,,35,\n"
    "P3,base,w,,20,30\n"
    "P3,m6,w,,22,35\n"
    "P3,m6,w,,23,36\n"  // the follow-up twice
    "P4,base,x,,1,2\n"
    "P4,base,x,,1,2\n"  // the baseline twice
    "P4,m6,x,,3,4\n"
    ",m6,x,,3,4\n"
    "P5,,x,,3,4\n"
    "P6,base,x,,5\n"  // too few fields: its retest cannot be paired
    "P6,m6,x,,6,7\n";

TEST(VisitPairing, EachRetestRowIsPairedWithItsPersonsTestRowOrRejectedSayingWhy) {
    const Made made = Pair(Table, "base");
    ASSERT_FALSE(made.Refused) << made.Told.Text;
    ASSERT_FALSE(made.Records.empty());
    // All seven measures get a test and a retest column, even those the table lacks, so 4 own
    // columns and 14 scores make 18 fields. "Speed Info" comes out under the name speed_info.
    EXPECT_EQ(Joined(made.Records.front().Fields),
              "id,visit,site,notes,figure_immediate_test,figure_immediate_retest,"
              "figure_delayed_test,figure_delayed_retest,story_immediate_test,"
              "story_immediate_retest,story_delayed_test,story_delayed_retest,list_learning_test,"
              "list_learning_retest,design_learning_test,design_learning_retest,speed_info_test,"
              "speed_info_retest");
    std::vector<std::string> shown;
    for (std::size_t i = 1; i < made.Records.size(); ++i) shown.push_back(Shown(made.Records[i]));
    const std::vector<std::string> expected = {
        "line 3: P1,m6,n,b | 30,33 50,55",
        "line 4: the id has no row of the test visit \"base\"",
        "line 5: P1,m12,e, | 30,35 50,",
        "line 7: the id has 2 rows of visit \"m6\" (lines 7 and 8): which one to score is not "
        "guessed",
        "line 8: the id has 2 rows of visit \"m6\" (lines 7 and 8): which one to score is not "
        "guessed",
        "line 11: the id has 2 rows of the test visit \"base\" (lines 9 and 10): which one to "
        "score against is not guessed",
        "line 12: no id in column \"id\": a visit's row is paired by its id",
        "line 13: no visit in column \"visit\"",
        "line 14: the row has 5 fields but the header has 6",
        "line 15: the row of the test visit \"base\" (line 14) cannot be read: the row has 5 "
        "fields but the header has 6",
    };
    EXPECT_EQ(shown, expected);
    // A rejected row keeps its cells, for the output to show whose it is.
    EXPECT_EQ(made.Records[2].Fields[0], "P2");
    EXPECT_EQ(made.Records[2].Fields[1], "m6");
    // Rejected rows are as wide as the header, so they fit the same output table.
    EXPECT_EQ(made.Records[2].Fields.size(), made.Records.front().Fields.size());
    EXPECT_EQ(made.Told.Kind, DiagnosticKind::VisitsPaired);
    EXPECT_NE(made.Told.Text.find("2 rows to score, 8 that cannot be paired"), std::string::npos)
        << made.Told.Text;
}

TEST(VisitPairing, NamedRetestVisitsAloneAreScored) {
    const Made made = Pair(Table, "base", {"m12"});
    ASSERT_EQ(made.Records.size(), 5U);  // the header, P1's m12, the rows without id or visit...
    EXPECT_EQ(Shown(made.Records[1]), "line 5: P1,m12,e, | 30,35 50,");
    // ...and the rows that cannot be read, whichever visit they hold.
    EXPECT_EQ(made.Records[2].Line, 12U);
    EXPECT_EQ(made.Records[3].Line, 13U);
    EXPECT_EQ(made.Records[4].Line, 14U);
}

TEST(VisitPairing, ATableThatCannotBePairedIsRefusedSayingWhy) {
    struct Case {
        std::string Csv;
        std::string Test;
        std::vector<std::string> Retest;
        std::string IdColumn;
        std::string Said;
    };
    const std::string plain = "id,visit,story_immediate\nP1,base,30\nP1,m6,33\n";
    // Each case has one fault to tell. One absent retest visit is enough for a refusal, though m6
    // beside it is found. Four inputs are a header alone: their test visit is in no row either,
    // but the header's fault is the one told.
    const std::vector<Case> cases = {
        {plain,
         "baseline",
         {},
         {},
         "the test visit \"baseline\" is in no row of \"visit\" (its "
         "visits: \"base\", \"m6\")"},
        {plain, "base", {"m6", "m12"}, {}, "the retest visit \"m12\" is in no row of \"visit\""},
        {plain, "base", {"base"}, {}, "the test visit \"base\" is named as a retest visit too"},
        {plain, "", {}, {}, "need the test visit"},
        {plain, "base", {}, "record_id", "the id column \"record_id\" is not in the header"},
        {"id,event,story_immediate\n",
         "base",
         {},
         {},
         "the visit column \"visit\" is not in the header"},
        {"id,visit,age\nP1,base,3\n", "base", {}, {}, "no measure column in the header"},
        {"id,visit,story_immediate_test\n",
         "base",
         {},
         {},
         "column \"story_immediate_test\" names a test or retest score"},
        {"id,visit,story_immediate,Story Immediate\n",
         "base",
         {},
         {},
         "repeated column: \"story_immediate\" and \"Story Immediate\""},
        {"visit,story_immediate\n", "base", {}, "visit", "the visit column is the id column"},
    };
    for (const Case& c : cases) {
        const Made made = Pair(c.Csv, c.Test, c.Retest, c.IdColumn);
        EXPECT_TRUE(made.Refused) << c.Said;
        EXPECT_EQ(made.Told.Kind, DiagnosticKind::VisitPairing);
        // Only a part of the message is looked for, so its other words may change without breaking
        // the case.
        EXPECT_NE(made.Told.Text.find(c.Said), std::string::npos) << made.Told.Text;
    }
}

// A misspelt measure would leave its scores missing unseen: refused with the remedy of keeping it
// as data, which carrying it takes.
TEST(VisitPairing, AMisspeltMeasureIsRefusedUnlessCarried) {
    const std::string csv = "id,visit,story_immediate,Story Imediate\nP1,base,30,1\nP1,m6,33,2\n";
    const Made refused = Pair(csv, "base");
    ASSERT_TRUE(refused.Refused);
    EXPECT_EQ(refused.Told.Kind, DiagnosticKind::NearMissColumn);
    EXPECT_EQ(refused.Told.Text,
              "unknown measure column \"Story Imediate\" in the header (the "
              "closest measure is story_immediate)");
    EXPECT_EQ(refused.Told.Suggested.Kind, RemedyKind::KeepColumn);
    // The suggested value is the column as the header spells it, capitals and blank included.
    EXPECT_EQ(refused.Told.Suggested.Value, "Story Imediate");

    std::istringstream in(csv);
    CsvReader reader(in);
    // Built by hand because Pair has no parameter for carried columns.
    BatchOptions options;
    options.VisitColumn = "visit";
    options.TestVisit = "base";
    // Written unlike the header's "Story Imediate" on purpose: a carried name matches despite
    // capitals and an underscore for the blank.
    options.Columns.Carry = {"story_imediate"};
    EXPECT_TRUE(std::holds_alternative<PairedVisits>(Pair_visits(reader, options)));
}

// Input without even a header is not refused: Rows can still be asked and gives no record at all.
TEST(VisitPairing, AnEmptyInputIsLeftForTheScorerToTell) {
    const Made made = Pair("", "base");
    EXPECT_FALSE(made.Refused);
    EXPECT_TRUE(made.Records.empty());
}

}  // namespace
}  // namespace norav::tests
