// The typed column sink against the CSV sink on the same input, and a frame's records against the
// CSV text of the same frame.
#include "batch/column_sink.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_scorer.hpp"
#include "batch/frame_source.hpp"
#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

class Quiet : public Progress {
  public:
    void Print_line(const std::string& line) override { Lines.push_back(line); }
    void Print_note(NoteKind /*kind*/, const std::string& /*line*/) override {}
    void Update(const ProgressValue& /*value*/) override {}
    void Finish(const ProgressValue& /*value*/) override {}
    std::vector<std::string> Lines;
};

// Accepted rows with statistics of 17 digits, scores typed as 000030, 30.50 and -0, a missing
// measure, a row rejected for a number out of range (its cells kept), one rejected for a cell
// that is no number (all its score cells empty), notes with a comma and a line break, and two
// carried columns, one of them numbers.
const std::string Input =
    "id,site,story_immediate_test,story_immediate_retest,figure_immediate_test,"
    "figure_immediate_retest,notes,age\n"
    "P1,north,000030,30.50,20,25,\"seen, twice\",71\n"
    "P2,south,12,14,,,\"two\nlines\",\n"
    "P3,,-0,3,900,4,,68.5\n"
    "P4,east,12a,14,20,22,,70\n"
    "P5,west,1.4125,13,,9,,\n";

std::vector<std::vector<std::string>> Csv_rows(const std::string& csv) {
    std::istringstream in(csv);
    CsvReader reader(in, ',');
    std::vector<std::vector<std::string>> rows;
    for (CsvRecord record; reader.Next(record);) rows.push_back(record.Fields);
    return rows;
}

std::string Csv_of(const std::string& input, bool isLong, int threads) {
    BatchOptions options;
    options.Long = isLong;
    options.Threads = threads;
    std::istringstream in(input);
    std::ostringstream out;
    Quiet quiet;
    BatchScorer(options).Run(in, out, quiet);
    return out.str();
}

ColumnTable Columns_of(RecordSource& source, bool isLong, int threads, bool inputApart = false) {
    BatchOptions options;
    options.Long = isLong;
    options.Threads = threads;
    ColumnTable table;
    ColumnSink sink(table, isLong, inputApart);
    Quiet quiet;
    BatchScorer(options).Run(source, sink, quiet);
    return table;
}

// Every column of the table holds what the CSV holds: a number column the double its cell reads
// as, bit for bit (NaN where empty), a text column the cell's text. A rejected row's entered
// scores are held apart (EnteredScoresByValueAndTheRejectedRows).
void Expect_same(const ColumnTable& table, const std::string& csv) {
    const std::vector<std::vector<std::string>> rows = Csv_rows(csv);
    ASSERT_FALSE(rows.empty());
    std::size_t status = 0;
    while (status < rows[0].size() && rows[0][status] != "status") ++status;
    ASSERT_EQ(table.Columns.size(), rows[0].size());
    ASSERT_EQ(table.Rows, rows.size() - 1);
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        EXPECT_EQ(table.Columns[c].Name, rows[0][c]);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const std::string& cell = rows[r][c];
            if (table.Columns[c].Kind == CellKind::Text) {
                EXPECT_EQ(table.Texts[c].at(r - 1), cell) << rows[0][c] << " row " << r;
                continue;
            }
            const double value = table.Numbers[c].at(r - 1);
            if (rows[r].at(status) == "error") continue;
            if (cell.empty()) {
                EXPECT_TRUE(std::isnan(value)) << rows[0][c] << " row " << r;
                continue;
            }
            double expected = 0;
            std::from_chars(cell.data(), cell.data() + cell.size(), expected);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
                << rows[0][c] << " row " << r << ": " << cell;
        }
    }
}

std::size_t Column(const ColumnTable& table, const std::string& name) {
    for (std::size_t i = 0; i < table.Columns.size(); ++i) {
        if (table.Columns[i].Name == name) return i;
    }
    throw std::logic_error("no column " + name);
}

TEST(ColumnSink, HoldsWhatTheCsvSinkWritesWideAndLong) {
    for (const bool isLong : {false, true}) {
        for (const int threads : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "long " << isLong << ", threads " << threads);
            std::istringstream in(Input);
            CsvReader reader(in, ',');
            const ColumnTable table = Columns_of(reader, isLong, threads);
            Expect_same(table, Csv_of(Input, isLong, threads));
        }
    }
}

// What the CSV leaves to text, the entered scores, are their values; a rejected row keeps them,
// unless one of them is no number.
TEST(ColumnSink, EnteredScoresByValueAndTheRejectedRows) {
    std::istringstream in(Input);
    CsvReader reader(in, ',');
    const ColumnTable table = Columns_of(reader, false, 2);
    const std::vector<double>& test = table.Numbers[Column(table, "story_immediate_test")];
    const std::vector<double>& retest = table.Numbers[Column(table, "story_immediate_retest")];
    const std::vector<double>& figure = table.Numbers[Column(table, "figure_immediate_test")];
    EXPECT_EQ(test[0], 30.0);
    EXPECT_EQ(retest[0], 30.5);
    EXPECT_TRUE(std::signbit(test[2]) && test[2] == 0);
    EXPECT_EQ(figure[2], 900.0);  // rejected, kept
    EXPECT_EQ(table.Texts[Column(table, "status")][2], "error");
    EXPECT_TRUE(std::isnan(test[3]) && std::isnan(retest[3]) && std::isnan(figure[3]));
    EXPECT_EQ(test[4], 1.4125);  // the value of the text, not the score check's double
    EXPECT_TRUE(std::isnan(figure[1]));
}

// The id and the carried columns stay the input's when the caller holds them: no cells for them.
TEST(ColumnSink, InputColumnsApart) {
    std::istringstream in(Input);
    CsvReader reader(in, ',');
    const ColumnTable table = Columns_of(reader, true, 2, true);
    EXPECT_EQ(table.Columns[0].InputColumn, 0);
    EXPECT_EQ(table.Columns[1].InputColumn, 1);
    EXPECT_EQ(table.Columns[2].InputColumn, 7);
    EXPECT_TRUE(table.Texts[0].empty() && table.Texts[1].empty() && table.Texts[2].empty());
    EXPECT_EQ(table.Rows, 5u * MeasureCount);
    EXPECT_EQ(table.Texts[Column(table, "notes")][0], "seen, twice");
}

// A frame's cells are the texts a CSV file of the frame holds: a double in plain digits, an
// integer as its digits, missing as empty. Scored alike, bit for bit.
TEST(FrameSource, ScoredAsTheCsvOfTheFrame) {
    const std::vector<std::string_view> ids = {"P1", "P2", "P3", "P4"};
    const double nan = std::nan("");
    const std::vector<double> tests = {0.0001, 30.5, nan, 1.0 / 3};
    const std::vector<int> retests = {2, IntMissing, 40, 12};
    const std::vector<std::string_view> notes = {"a, b", "", "line\nbreak", ""};
    const std::string csv =
        "id,story_immediate_test,story_immediate_retest,notes\n"
        "P1,0.0001,2,\"a, b\"\n"
        "P2,30.5,,\n"
        "P3,,40,\"line\nbreak\"\n"
        "P4,0.3333333333333333,12,\n";
    EXPECT_EQ(Number_cell_text(0.0001), "0.0001");
    EXPECT_EQ(Number_cell_text(1e22), "10000000000000000000000");
    EXPECT_EQ(Number_cell_text(nan), "");
    for (const bool isLong : {false, true}) {
        FrameSource frame({{"id", std::span<const std::string_view>(ids)},
                           {"story_immediate_test", std::span<const double>(tests)},
                           {"story_immediate_retest", std::span<const int>(retests)},
                           {"notes", std::span<const std::string_view>(notes)}});
        Expect_same(Columns_of(frame, isLong, 2), Csv_of(csv, isLong, 2));
    }
}

TEST(FrameSource, ColumnsOfDifferentLengthsAreRefused) {
    const std::vector<double> two = {1, 2};
    const std::vector<double> three = {1, 2, 3};
    EXPECT_THROW(
        FrameSource({{"a", std::span<const double>(two)}, {"b", std::span<const double>(three)}}),
        InputError);
}

// No bound of the CSV reader holds a frame: 5,000 columns, a note of more than 1 MiB.
TEST(FrameSource, WideFrameAndLongCellScoredWhole) {
    constexpr std::size_t Extra = 5000;
    const std::vector<double> score = {20, 21};
    const std::vector<double> retest = {25, 26};
    const std::string longNote(std::size_t{1} << 21, 'x');
    const std::vector<std::string_view> notes = {longNote, ""};
    std::vector<FrameColumn> columns = {{"story_immediate_test", std::span<const double>(score)},
                                        {"story_immediate_retest", std::span<const double>(retest)},
                                        {"notes", std::span<const std::string_view>(notes)}};
    for (std::size_t i = 0; i < Extra; ++i) {
        columns.push_back({"extra" + std::to_string(i), std::span<const double>(score)});
    }
    FrameSource frame(std::move(columns));
    const ColumnTable table = Columns_of(frame, false, 2);
    ASSERT_EQ(table.Columns.size(), Output_column_names().size() + Extra);
    EXPECT_EQ(table.Columns[CarriedAfter + Extra - 1].Name, "extra4999");
    EXPECT_EQ(table.Texts[CarriedAfter + Extra - 1][1], "21");
    EXPECT_EQ(table.Texts[Column(table, "notes")][0].size(), longNote.size());
    EXPECT_EQ(table.Texts[Column(table, "status")][0], "ok");
    EXPECT_FALSE(std::isnan(table.Numbers[Column(table, "story_immediate_t_score")][1]));
}

// A poll's exception stops the run and comes out of it as thrown, with every thread joined.
TEST(ColumnSink, PollStopsTheRun) {
    std::string input = "id,story_immediate_test,story_immediate_retest\n";
    for (int i = 0; i < 20000; ++i) input += "P" + std::to_string(i) + ",20,25\n";
    for (const int threads : {0, 2}) {
        std::istringstream in(input);
        CsvReader reader(in, ',');
        BatchOptions options;
        options.Threads = threads;
        options.UseCache = false;
        // Spins rather than sleeps, since sleeps this short may return at once on some systems:
        // the run takes at least 200 ms, well past the interval between polls.
        const MeasureComputer slow = [](int /*k*/, double /*test*/, double /*retest*/) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
            while (std::chrono::steady_clock::now() < until) {
            }
            return TChangeResult{};
        };
        ColumnTable table;
        ColumnSink sink(table, false, false);
        Quiet quiet;
        int polls = 0;
        struct Stop {};
        EXPECT_THROW(BatchScorer(options, slow)
                         .Run(reader, sink, quiet,
                              [&] {
                                  if (table.Rows > 0 && ++polls == 1) throw Stop{};
                              }),
                     Stop);
        EXPECT_LT(table.Rows, 20000u);
        EXPECT_TRUE(quiet.Lines.empty());
    }
}

}  // namespace
}  // namespace norav::tests
