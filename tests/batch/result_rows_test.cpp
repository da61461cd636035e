/*
 * Pins the CSV text of result files: the wide and long headers, accepted rows and error rows. A
 * wide row is id, notes, status and message, then eight cells per measure, and each measure's
 * cells start with their own comma. That lets the last test format the cells of each measure
 * separately and join them, then compare the outcome with a row written in one call.
 */
#include "batch/result_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace norav::tests {
namespace {

std::size_t Count(const std::string& text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

TEST(ResultRows, Header) {
    std::string out;
    Append_result_header(out);
    EXPECT_EQ(out.rfind("id,notes,status,message,figure_immediate_test,figure_immediate_retest,"
                        "figure_immediate_t_score,figure_immediate_t_low,figure_immediate_t_high,"
                        "figure_immediate_percent_lower,figure_immediate_percent_low,"
                        "figure_immediate_percent_high,figure_delayed_test,",
                        0),
              0u);
    EXPECT_TRUE(out.ends_with(",speed_info_percent_high\n"));
    // Four leading columns need three commas, and each measure adds eight, one before each of its
    // cells.
    EXPECT_EQ(Count(out, ','), 3u + 8 * MeasureCount);

    // The long form: the measure and its columns between the notes and the status.
    std::string longOut;
    Append_long_header(longOut, {"site"});
    EXPECT_EQ(longOut,
              "id,site,notes,measure,test,retest,t_score,t_low,t_high,percent_lower,percent_low,"
              "percent_high,status,message\n");
}

// A missing measure prints no statistics but echoes the one score that was entered.
TEST(ResultRows, AcceptedRowEchoesTheEnteredScoreOfAMissingMeasure) {
    TScoreVector scores;
    // The 50 in each slot is only a filler: where the missing flag stays set it must not reach the
    // row.
    scores.Test.fill(50);
    scores.Retest.fill(50);
    scores.TestMissing.fill(true);
    scores.RetestMissing.fill(true);
    scores.Test[3] = 30;
    scores.Retest[3] = 35;
    scores.TestMissing[3] = false;
    scores.RetestMissing[3] = false;
    scores.Test[5] = 12.5;  // test entered, retest empty
    scores.TestMissing[5] = false;
    // An entered zero is a score, so it prints as 0 and not as an empty cell.
    scores.Retest[6] = 0;  // retest entered, test empty
    scores.RetestMissing[6] = false;
    PerMeasure<TChangeResult> results{};
    TChangeResult& r = results[3];
    r.Tscore = 43.5;
    r.TscoreLow = 41.25;
    r.TscoreHigh = 46;
    r.PercentLower = 0.1;
    r.PercentLow = 19;
    r.PercentHigh = 33;
    std::string out;
    Append_result_row(out, "P,1", scores, results);
    const std::string empty8(8, ',');
    // The comma after "ok" opens the empty message cell. Measure 5 is one comma, 12.5 and seven
    // more; measure 6 is two commas, 0 and six more, so both still fill eight cells. 0.1 shows its
    // seventeen significant digits.
    EXPECT_EQ(out, "\"P,1\",,ok," + empty8 + empty8 +
                       ",30,35,43.5,41.25,46,0.10000000000000001,19,33" + empty8 + ",12.5,,,,,,," +
                       ",,0,,,,,," + empty8 + "\n");
}

TEST(ResultRows, ErrorRowHasOnlyTheMessage) {
    std::string out;
    Append_error_row(out, "7", "INPUT ERROR / (  x  \"5-\"  )");
    // Quotes in the message are doubled and the cell is quoted. The 56 commas are eight empty
    // cells for each of seven measures, which keeps the row as wide as an accepted one.
    EXPECT_EQ(out, "7,,error,\"INPUT ERROR / (  x  \"\"5-\"\"  )\"" + std::string(56, ',') + "\n");
}

// The batch scorer formats each measure's cells once and assembles rows from them: the rows
// must be those that formatting every row afresh gives.
TEST(ResultRows, RowFromFormattedCellsIsTheFreshRow) {
    TScoreVector scores;
    scores.Test.fill(50);
    scores.Retest.fill(50);
    PerMeasure<TChangeResult> results{};
    for (int k = 1; k <= MeasureCount; ++k) {
        scores.Test[k] = 3 * k;
        scores.Retest[k] = 0.5 + k;
        TChangeResult& r = results[k];
        r.Tscore = 50 - k / 3.0;
        // Tiny, huge and almost-100 values would expose any difference in number formatting
        // between the two paths.
        r.TscoreLow = -1e-300 * k;
        r.TscoreHigh = 1e17 + k;
        r.PercentLower = 0;
        r.PercentLow = 5.03e-8;
        r.PercentHigh = 100 - 1e-13 * k;
    }
    scores.RetestMissing[2] = true;
    scores.TestMissing[7] = true;
    // A plain id, one that needs CSV quoting, and an empty one.
    for (const std::string_view id : {"P1", "a,\"b\"", ""}) {
        std::string fresh;
        Append_result_row(fresh, id, scores, results);
        PerMeasure<std::string> cells{};
        PerMeasure<std::string_view> views{};
        for (int k = 1; k <= MeasureCount; ++k) {
            if (scores.Missing(k)) {
                Append_missing_measure_cells(cells[k], scores, k);
            } else {
                Append_result_cells(cells[k], scores.Test[k], scores.Retest[k], results[k]);
            }
            // The view points into cells[k], so it is taken only once that text is complete.
            views[k] = cells[k];
        }
        // Text already in the buffer must survive, since the row is appended.
        std::string assembled = "kept,";
        Append_result_row_cells(assembled, id, views);
        EXPECT_EQ("kept," + fresh, assembled);
    }
}

}  // namespace
}  // namespace norav::tests
