/*
 * Checks the output table of scores and statistics: which columns it has, in what order, and what
 * the cells hold in a form with one row per person and a long form with one line per measure.
 * RowColumns and MeasureColumns define the columns, and the names, rows, help text and manual page
 * are held against them. A MeasureCellSource carries a measure's scores and a pointer to its
 * result; a null pointer means that nothing was computed. The results are locals that must outlive
 * the sources pointing at them.
 */
#include "outcome/output_columns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

// Every statistic column takes its own field: each field holds a different number.
TChangeResult Distinct_result() {
    // These fractions are exact in binary, so the tests can compare them without a tolerance. The
    // -99 would show up if a column read ZScore.
    TChangeResult r;
    r.Tscore = 41.5;
    r.TscoreLow = 38.25;
    r.TscoreHigh = 44.75;
    r.PercentLower = 19.5;
    r.PercentLow = 12.125;
    r.PercentHigh = 28.0625;
    r.ZScore = -99;  // not a column
    return r;
}

TEST(OutputColumns, EachMeasureColumnTakesItsValue) {
    const TChangeResult r = Distinct_result();
    const MeasureCellSource computed{30.0, 27.0, &r};
    const MeasureCellSource testOnly{30.0, std::nullopt, nullptr};
    const MeasureCellSource retestOnly{std::nullopt, 27.0, nullptr};
    const MeasureCellSource neither{};
    struct Case {
        std::string_view Suffix;
        std::optional<double> Computed, TestOnly, RetestOnly;
    };
    // The list is in column order, and that order is checked along with the values. The statistics
    // stay empty without a result, while a lone score still fills its own column.
    const std::vector<Case> cases = {
        {"_test", 30.0, 30.0, std::nullopt},
        {"_retest", 27.0, std::nullopt, 27.0},
        {"_t_score", 41.5, std::nullopt, std::nullopt},
        {"_t_low", 38.25, std::nullopt, std::nullopt},
        {"_t_high", 44.75, std::nullopt, std::nullopt},
        {"_percent_lower", 19.5, std::nullopt, std::nullopt},
        {"_percent_low", 12.125, std::nullopt, std::nullopt},
        {"_percent_high", 28.0625, std::nullopt, std::nullopt},
    };
    // A different count stops the test here, since the loop indexes MeasureColumns by the length
    // of cases.
    ASSERT_EQ(MeasureColumns.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const MeasureColumn& column = MeasureColumns[i];
        EXPECT_EQ(column.Suffix, cases[i].Suffix) << i;
        EXPECT_EQ(column.Kind, CellKind::Number) << column.Suffix;
        // Seventeen significant digits are enough for a double to be read back as exactly the same
        // value.
        EXPECT_EQ(column.SignificantDigits, 17) << column.Suffix;
        EXPECT_FALSE(column.Help.empty()) << column.Suffix;
        EXPECT_EQ(Measure_cell_value(column, computed), cases[i].Computed) << column.Suffix;
        EXPECT_EQ(Measure_cell_value(column, testOnly), cases[i].TestOnly) << column.Suffix;
        EXPECT_EQ(Measure_cell_value(column, retestOnly), cases[i].RetestOnly) << column.Suffix;
        EXPECT_EQ(Measure_cell_value(column, neither), std::nullopt) << column.Suffix;
    }
}

// A negative zero is written as the zero a printed cell shows.
TEST(OutputColumns, ZeroHasNoSign) {
    TChangeResult r;
    r.Tscore = -0.0;
    // Column 2 is the T score. The sign bit is tested because -0.0 == 0.0 holds, so a plain
    // comparison would pass with the sign still there.
    const auto value = Measure_cell_value(MeasureColumns[2], MeasureCellSource{0.0, 0.0, &r});
    ASSERT_TRUE(value);
    EXPECT_FALSE(std::signbit(*value));
}

TEST(OutputColumns, NamesPutTheCarriedColumnsAfterTheId) {
    const auto names = Output_column_names({"site", ""});
    // The six names before the measures are id, the two carried ones, notes, status and message. A
    // carried column with an empty name keeps its place.
    ASSERT_EQ(names.size(), 6 + MeasureCount * MeasureColumns.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
              (std::vector<std::string>{"id", "site", "", "notes", "status", "message"}));
    EXPECT_EQ(names[6], std::string(Measure_key(1)) + "_test");
    EXPECT_EQ(names.back(), std::string(Measure_key(MeasureCount)) + "_percent_high");
    // A set drops duplicates, so an unchanged size proves that all the measure columns have
    // different names.
    EXPECT_EQ(std::set<std::string>(names.begin() + 6, names.end()).size(),
              MeasureCount * MeasureColumns.size());
}

// The long form names a measure's columns by their suffixes, between the notes and the status.
TEST(OutputColumns, LongNamesPutTheMeasureBeforeTheStatus) {
    EXPECT_EQ(Long_column_names({"site", ""}),
              (std::vector<std::string>{"id", "site", "", "notes", "measure", "test", "retest",
                                        "t_score", "t_low", "t_high", "percent_lower",
                                        "percent_low", "percent_high", "status", "message"}));
}

// A line of the long form says whether its measure was computed; a rejected row's lines say
// error whatever their measure.
TEST(OutputColumns, StatusOfARowAndOfALongLine) {
    const TChangeResult r = Distinct_result();
    const MeasureCellSource computed{30.0, 27.0, &r};
    const MeasureCellSource testOnly{30.0, std::nullopt, nullptr};
    // RowColumns leaves out the carried columns, so status is at index 2, after id and notes.
    const RowColumn& status = RowColumns[2];
    ASSERT_EQ(status.Name, "status");
    // A null Measure stands for a whole row, where acceptance alone decides. With a measure,
    // acceptance still comes first: a rejected row with a computed measure gives error, and an
    // accepted one with just a test score gives missing.
    const struct {
        bool Accepted;
        const MeasureCellSource* Measure;
        std::string_view Status;
    } cases[] = {
        {true, nullptr, "ok"},        {false, nullptr, "error"},   {true, &computed, "ok"},
        {true, &testOnly, "missing"}, {false, &computed, "error"}, {false, &testOnly, "error"},
    };
    for (const auto& c : cases) {
        const RowCellSource row{.Id = "P1", .Accepted = c.Accepted, .Measure = c.Measure};
        EXPECT_EQ(status.Value(row), c.Status) << c.Accepted << " " << (c.Measure == &computed);
    }
}

// The entered scores come first, then the statistics, so that a measure's statistics are one run
// of cells that the batch formats once for a distinct pair of scores.
TEST(OutputColumns, EnteredScoresComeFirst) {
    for (std::size_t i = 0; i < MeasureColumns.size(); ++i) {
        EXPECT_EQ(MeasureColumns[i].Entered != nullptr, i < EnteredColumnCount) << i;
    }
    // The retest has no number here, yet its text x is returned: Entered hands back the text it
    // was given, whatever the number says.
    const MeasureCellSource source{30.0, std::nullopt, nullptr, "30.0", "x"};
    EXPECT_EQ(MeasureColumns[0].Entered(source), "30.0");
    EXPECT_EQ(MeasureColumns[1].Entered(source), "x");
}

TEST(OutputColumns, RowsAreTypedCells) {
    const TChangeResult r = Distinct_result();
    PerMeasure<MeasureCellSource> sources{};
    sources[1] = MeasureCellSource{30.0, 27.0, &r};
    sources[2] = MeasureCellSource{std::nullopt, 12.0, nullptr};
    const auto ok = Output_row(RowCellSource{.Id = "P1", .Accepted = true, .Notes = "seen\ntwice"},
                               {"north"}, sources);
    // Five cells come before the measures: id, one carried, notes, status and message. With eight
    // columns to a measure, the first takes cells 5 to 12 and the second starts at 13.
    ASSERT_EQ(ok.size(), 5 + MeasureCount * MeasureColumns.size());
    // A cell holds a number or a text; a default one has neither and stands for an empty cell.
    EXPECT_EQ(ok[0], (OutputCell{std::nullopt, "P1"}));
    EXPECT_EQ(ok[1], (OutputCell{std::nullopt, "north"}));
    EXPECT_EQ(ok[2], (OutputCell{std::nullopt, "seen\ntwice"}));
    EXPECT_EQ(ok[3], (OutputCell{std::nullopt, "ok"}));
    EXPECT_EQ(ok[4], (OutputCell{}));
    EXPECT_EQ(ok[5], (OutputCell{30.0, ""}));
    EXPECT_EQ(ok[7], (OutputCell{41.5, ""}));
    EXPECT_EQ(ok[12], (OutputCell{28.0625, ""}));
    EXPECT_EQ(ok[13], (OutputCell{}));  // the second measure's test, not entered
    EXPECT_EQ(ok[14], (OutputCell{12.0, ""}));
    EXPECT_EQ(ok[15], (OutputCell{}));

    PerMeasure<MeasureCellSource> read{};
    // No number is set for this score, so the cell falls back on the text: 5- is kept in cell 5,
    // and the remaining measure cells are empty.
    read[1].TestText = "5-";  // a rejected row's cell, as read
    const auto rejected = Output_row(
        RowCellSource{.Id = "P2", .Accepted = false, .Message = "bad cell"}, {"south"}, read);
    EXPECT_EQ(rejected[2], (OutputCell{}));
    EXPECT_EQ(rejected[3], (OutputCell{std::nullopt, "error"}));
    EXPECT_EQ(rejected[4], (OutputCell{std::nullopt, "bad cell"}));
    EXPECT_EQ(rejected[5], (OutputCell{std::nullopt, "5-"}));
    for (std::size_t i = 6; i < rejected.size(); ++i) EXPECT_EQ(rejected[i], OutputCell{}) << i;
}

// The usage text describes every column once, its help beside it.
TEST(OutputColumns, HelpHasALineForEachColumn) {
    const std::string help = Output_columns_help("  ");
    std::istringstream lines(help);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        // Each help line must start with the indent passed in, and its first word is taken as the
        // column's name. A help text wrapped onto a second line would therefore add a false name
        // and fail.
        ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
        std::istringstream words(line);
        std::string name;
        words >> name;
        names.push_back(name);
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < RowColumns.size(); ++i) {
        // Three dots stand for the carried columns, at the place CarriedAfter gives among the
        // row's own columns.
        if (i == CarriedAfter) expected.emplace_back("...");
        expected.emplace_back(RowColumns[i].Name);
    }
    for (const MeasureColumn& column : MeasureColumns) {
        expected.push_back(std::string("K").append(column.Suffix));
    }
    EXPECT_EQ(names, expected);
    for (const RowColumn& column : RowColumns) {
        EXPECT_NE(help.find(column.Help), std::string::npos) << column.Name;
    }
    for (const MeasureColumn& column : MeasureColumns) {
        EXPECT_NE(help.find(column.Help), std::string::npos) << column.Suffix;
    }
}

// The manual page names every column the table gives: a row's own in bold, a measure's as the
// key K followed by its suffix, and the long form's in bold.
TEST(OutputColumns, ManualPageListsEveryColumn) {
    std::ifstream in(NORAV_MANUAL_PAGE);
    ASSERT_TRUE(in) << NORAV_MANUAL_PAGE;
    std::ostringstream page;
    page << in.rdbuf();
    std::set<std::string> bold;
    std::istringstream lines(page.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string macro, word;
        words >> macro >> word;
        // In man markup, .B and .BR set their first word in bold. .IB alternates italic and bold,
        // so K is italic and the suffix after it bold.
        if (macro == ".B" || macro == ".BR") bold.insert(word);
        if (macro == ".IB" && word == "K") {
            std::string suffix;
            words >> suffix;
            // Cuts the suffix at a backslash, where further markup begins. Without one, find gives
            // npos and the whole word is kept.
            bold.insert("K" + suffix.substr(0, suffix.find('\\')));
        }
    }
    for (const RowColumn& column : RowColumns) {
        EXPECT_TRUE(bold.contains(std::string(column.Name))) << column.Name;
    }
    for (const MeasureColumn& column : MeasureColumns) {
        EXPECT_TRUE(bold.contains(std::string("K").append(column.Suffix))) << column.Suffix;
    }
    // Called without carried names, this gives the long form's fixed columns, whose measure
    // columns drop the key: t_score in place of K_t_score.
    for (const std::string& name : Long_column_names()) {
        EXPECT_TRUE(bold.contains(name)) << name;
    }
}

}  // namespace
}  // namespace norav::tests
