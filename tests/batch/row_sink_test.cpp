// The sinks on a small batch of typed rows: what each writes, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_scorer.hpp"
#include "batch/csv_sink.hpp"
#include "batch/long_csv_sink.hpp"
#include "batch/make_row_sink.hpp"
#include "batch/progress.hpp"
#include "batch/report_sink.hpp"
#include "batch/xlsx_sink.hpp"
#include "numeric/number_text.hpp"
#include "scoring/report.hpp"
#include "support/temp_folder.hpp"
#include "tables/xlsx_sheet_reader.hpp"

namespace norav::tests {
namespace {

// The score cells of a row as read: tests[k - 1] and retests[k - 1] for measure k.
EnteredScores Entered(const std::vector<std::string>& tests,
                      const std::vector<std::string>& retests) {
    EnteredScores entered;
    for (const std::vector<std::string>* cells : {&tests, &retests}) {
        for (std::size_t i = 0; i < MeasureCount; ++i) {
            entered.Append(i < cells->size() ? (*cells)[i] : std::string());
        }
    }
    return entered;
}

// Three rows: one with measure 1 computed (a statistic of negative zero) and measure 2 holding
// only its test score, entered as 7.50; one rejected, which shows its score cells as read, one
// of them looking like a formula; one with every measure missing. One carried column, and notes
// that look like a formula, that hold a line break, and none.
struct Fixture {
    Fixture() {
        Outcome.Result.Tscore = 41.5;
        Outcome.Result.TscoreLow = -0.0;
        Outcome.Result.TscoreHigh = 1.0 / 3;
        Outcome.Result.PercentLower = 12;
        Outcome.Result.PercentLow = 3.25;
        Outcome.Result.PercentHigh = 30;

        ScoredRow first;
        first.Line = 2;
        first.Accepted = true;
        first.Id = "P1";
        first.Carried = {"=north"};
        first.Notes = "-x, seen";
        first.Set_measure(1, 20, 25, &Outcome);
        first.Set_measure(2, 7.5, std::nullopt, nullptr);
        first.Entered = Entered({"20", "7.50"}, {"25"});
        first.Report = "report of P1\n";
        ScoredRow second;
        second.Line = 3;
        second.Id = "P2";
        second.Carried = {"south, east"};
        second.Message = "story_immediate_test: INPUT ERROR / bad";
        second.Entered = Entered({"", "", "=1+2", "4"}, {"", "", "35"});
        ScoredRow third;
        third.Line = 4;
        third.Accepted = true;
        third.Id = "P3";
        third.Carried = {""};
        third.Notes = "two\nlines";
        third.Report = "report of P3\n";
        Batch.Rows = {first, second, third};
    }

    // The measure's cells as the CSV sink makes them once per triple.
    void Measure_texts(const RowSink& sink) {
        Outcome.Text.clear();
        sink.Append_measure_text(Outcome.Text, MeasureCellSource{20, 25, &Outcome.Result});
    }

    MeasureOutcome Outcome;
    ScoredBatch Batch;
};

class Silent : public Progress {
  public:
    void Print_line(const std::string& line) override { Lines.push_back(line); }
    void Print_note(NoteKind /*kind*/, const std::string& line) override { Lines.push_back(line); }
    void Update(const ProgressValue&) override {}
    void Finish(const ProgressValue&) override {}
    std::vector<std::string> Lines;
};

// The empty cells of n measures, each after its comma.
std::string Empty_measures(int n) { return std::string(8 * static_cast<std::size_t>(n), ','); }

TEST(RowSinks, CsvRowsFromTypedCells) {
    for (const bool safe : {false, true}) {
        Fixture fixture;
        std::ostringstream out;
        CsvSink sink(out, false, safe);
        EXPECT_TRUE(sink.Needs().MeasureText);
        EXPECT_FALSE(sink.Needs().Report);
        sink.Begin({"=site"});
        const std::string header = out.str();
        EXPECT_EQ(header.rfind(safe ? "id,'=site,notes,status,message,figure_immediate_test,"
                                    : "id,=site,notes,status,message,figure_immediate_test,",
                               0),
                  0u)
            << header;
        fixture.Measure_texts(sink);
        sink.Prepare(fixture.Batch);
        EXPECT_TRUE(fixture.Batch.Rows[0].Notes.empty());  // released once written
        sink.Add(fixture.Batch);
        const std::string lead = safe ? "P1,'=north,\"'-x, seen\"" : "P1,=north,\"-x, seen\"";
        EXPECT_EQ(fixture.Outcome.Text, ",41.5,0,0.33333333333333331,12,3.25,30");
        const std::string formula = safe ? "'=1+2" : "=1+2";
        EXPECT_EQ(out.str().substr(header.size()),
                  lead + ",ok,,20,25,41.5,0,0.33333333333333331,12,3.25,30,7.50" +
                      std::string(7, ',') + Empty_measures(5) + "\n" +
                      "P2,\"south, east\",,error,story_immediate_test: INPUT ERROR / bad" +
                      Empty_measures(2) + "," + formula + ",35" + std::string(6, ',') + ",4" +
                      std::string(7, ',') + Empty_measures(3) + "\n" + "P3,,\"two\nlines\",ok," +
                      Empty_measures(7) + "\n");
    }
}

// The long form: a line per row and measure, in catalogue order, the row's own cells on each and
// the measure's cells as the wide form has them.
TEST(RowSinks, LongCsvHasALinePerRowAndMeasure) {
    for (const bool safe : {false, true}) {
        Fixture fixture;
        std::ostringstream out;
        LongCsvSink sink(out, true, safe);
        EXPECT_TRUE(sink.Needs().MeasureText);
        EXPECT_FALSE(sink.Needs().Report);
        EXPECT_TRUE(sink.Needs().ShowsRejections);
        sink.Begin({"=site"});
        const std::string header = out.str();
        EXPECT_EQ(header, std::string("\xEF\xBB\xBF") + (safe ? "id,'=site," : "id,=site,") +
                              "notes,measure,test,retest,t_score,t_low,t_high,percent_lower,"
                              "percent_low,percent_high,status,message\n");
        fixture.Measure_texts(sink);
        sink.Prepare(fixture.Batch);
        EXPECT_TRUE(fixture.Batch.Rows[0].Carried.empty());
        sink.Add(fixture.Batch);

        const std::string p1 = safe ? "P1,'=north,\"'-x, seen\"," : "P1,=north,\"-x, seen\",";
        std::string expected =
            p1 + "figure_immediate,20,25,41.5,0,0.33333333333333331,12,3.25,30,ok,\n" + p1 +
            "figure_delayed,7.50" + std::string(7, ',') + ",missing,\n";
        for (int k = 3; k <= MeasureCount; ++k) {
            expected += p1 + std::string(Measure_key(k)) + Empty_measures(1) + ",missing,\n";
        }
        const std::vector<std::string> p2 = {
            Empty_measures(1), Empty_measures(1),
            std::string(",") + (safe ? "'=1+2" : "=1+2") + ",35" + std::string(6, ','),
            ",4" + std::string(7, ',')};
        for (int k = 1; k <= MeasureCount; ++k) {
            const auto at = static_cast<std::size_t>(k - 1);
            expected += "P2,\"south, east\",," + std::string(Measure_key(k)) +
                        (at < p2.size() ? p2[at] : Empty_measures(1)) +
                        ",error,story_immediate_test: INPUT ERROR / bad\n";
        }
        for (int k = 1; k <= MeasureCount; ++k) {
            expected += "P3,,\"two\nlines\"," + std::string(Measure_key(k)) + Empty_measures(1) +
                        ",missing,\n";
        }
        EXPECT_EQ(out.str().substr(header.size()), expected);
    }
}

// --long chooses the long form of the csv format.
TEST(RowSinks, MakeRowSinkChoosesTheLongForm) {
    Silent progress;
    for (const bool isLong : {false, true}) {
        BatchOptions options;
        options.Long = isLong;
        std::ostringstream out;
        const std::unique_ptr<RowSink> sink = Make_row_sink(options, out, progress);
        sink->Begin({});
        EXPECT_EQ(out.str().rfind(isLong ? "id,notes,measure," : "id,notes,status,", 0), 0u)
            << out.str();
    }
}

TEST(RowSinks, ReportJoinsTheAcceptedRowsAsTheViewerDoes) {
    Fixture fixture;
    std::ostringstream out;
    ReportSink sink(out);
    EXPECT_TRUE(sink.Needs().Report);
    EXPECT_FALSE(sink.Needs().ShowsRejections);
    sink.Begin({"site"});
    sink.Prepare(fixture.Batch);
    sink.Add(fixture.Batch);
    // A second batch: the rule line comes before its first report too.
    ScoredBatch more;
    more.Rows.push_back(fixture.Batch.Rows[0]);
    sink.Add(more);
    sink.Finish();
    const std::string rule = Report_separator() + "\n";
    EXPECT_EQ(out.str(), "report of P1\n" + rule + "report of P3\n" + rule + "report of P1\n");
}

#ifdef NORAV_HAVE_XLSX
TEST(RowSinks, WorkbookRowsAreTypedCells) {
    Fixture fixture;
    const TempFolder folder("norav-sink");
    const std::string path = (folder.Path() / "out.xlsx").string();
    Silent progress;
    XlsxSink sink(path, "out.xlsx", progress);
    EXPECT_TRUE(sink.Needs().Report);
    EXPECT_TRUE(sink.Needs().ShowsRejections);
    sink.Begin({"=site"});
    sink.Prepare(fixture.Batch);
    ASSERT_EQ(fixture.Batch.Cells.size(), 3u);
    const std::vector<OutputCell>& first = fixture.Batch.Cells[0];
    EXPECT_EQ(first[0].Text, "P1");
    EXPECT_EQ(first[1].Text, "=north");  // a workbook holds text as text
    EXPECT_EQ(first[2].Text, "-x, seen");
    EXPECT_EQ(first[3].Text, "ok");
    EXPECT_EQ(first[5].Number, 20.0);
    EXPECT_EQ(first[8].Number, 0.0);
    EXPECT_FALSE(std::signbit(*first[8].Number));
    EXPECT_EQ(first[13].Number, 7.5);
    EXPECT_FALSE(first[14].Number);
    EXPECT_EQ(fixture.Batch.Cells[1][4].Text, "story_immediate_test: INPUT ERROR / bad");
    // A rejected row's cells as read: a number where the text is one, else the text.
    EXPECT_EQ(fixture.Batch.Cells[1][21], (OutputCell{std::nullopt, "=1+2"}));
    EXPECT_EQ(fixture.Batch.Cells[1][29], (OutputCell{4.0, ""}));
    EXPECT_EQ(fixture.Batch.Cells[2][2].Text, "two\nlines");
    sink.Add(fixture.Batch);
    sink.Finish();
    EXPECT_TRUE(progress.Lines.empty());

    XlsxSheetReader reader(path);
    CsvRecord record;
    std::vector<std::vector<std::string>> rows;
    while (reader.Next(record)) rows.push_back(record.Fields);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1], "=site");
    // (Column 9 is a third, which the sheet holds to its own number of digits.)
    EXPECT_EQ(
        std::vector<std::string>(rows[1].begin(), rows[1].begin() + 9),
        (std::vector<std::string>{"P1", "=north", "-x, seen", "ok", "", "20", "25", "41.5", "0"}));
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 10, rows[1].begin() + 15),
              (std::vector<std::string>{"12", "3.25", "30", "7.5", ""}));
    EXPECT_EQ(rows[2][1], "south, east");
    EXPECT_EQ(rows[3][0], "P3");
    EXPECT_EQ(rows[3][2], "two\nlines");
}

// An accepted score is in the workbook as the number its text denotes, not as the score check's
// digit by digit value, which for 1.4125 is the double below: read back, each cell shows the
// text typed (normalised, as "7.50" shows 7.5).
TEST(RowSinks, WorkbookScoresAreTheNumbersTyped) {
    ScoredRow row;
    row.Line = 2;
    row.Accepted = true;
    row.Id = "P1";
    const double below = std::nextafter(1.4125, 0.0);
    ASSERT_EQ(Shortest_plain_digits(below), "1.4124999999999999");
    row.Set_measure(1, below, 35, nullptr);
    row.Set_measure(2, 7.5, 0.5, nullptr);
    row.Set_measure(3, -0.0, std::nullopt, nullptr);
    row.Entered = Entered({"1.4125", "7.50", "-0"}, {"000035", ".5"});
    ScoredBatch batch;
    batch.Rows = {row};

    const TempFolder folder("norav-sink");
    const std::string path = (folder.Path() / "typed.xlsx").string();
    Silent progress;
    XlsxSink sink(path, "typed.xlsx", progress);
    sink.Begin({});
    sink.Prepare(batch);
    const std::vector<OutputCell>& cells = batch.Cells.at(0);
    const std::size_t first = RowColumns.size();
    const std::size_t next = MeasureColumns.size();
    EXPECT_EQ(cells[first], (OutputCell{1.4125, ""}));
    EXPECT_EQ(cells[first + 1], (OutputCell{35.0, ""}));
    EXPECT_EQ(cells[first + next], (OutputCell{7.5, ""}));
    EXPECT_EQ(cells[first + next + 1], (OutputCell{0.5, ""}));
    EXPECT_EQ(cells[first + 2 * next], (OutputCell{0.0, ""}));
    EXPECT_FALSE(std::signbit(*cells[first + 2 * next].Number));
    sink.Add(batch);
    sink.Finish();

    XlsxSheetReader reader(path);
    CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    ASSERT_TRUE(reader.Next(record));
    const std::vector<std::string>& read = record.Fields;
    EXPECT_EQ(std::vector<std::string>({read.at(first), read.at(first + 1), read.at(first + next),
                                        read.at(first + next + 1), read.at(first + 2 * next)}),
              (std::vector<std::string>{"1.4125", "35", "7.5", "0.5", "0"}));
}
#endif

}  // namespace
}  // namespace norav::tests
