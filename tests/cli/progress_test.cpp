/*
 * Checks the progress arithmetic, its wording and the terminal line that shows it. Progress_value
 * turns rows, bytes and seconds into a ProgressValue, which the text functions and
 * TerminalProgress then take. TerminalProgress writes to a string stream here, and the seconds are
 * passed in, so the timing cases need no clock or waiting.
 */
#include "cli/progress.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace norav::tests {
namespace {

TEST(Progress, ValueFromRowsBytesAndSeconds) {
    const ProgressValue none = Progress_value(0, 0, 0, 0);
    EXPECT_EQ(none.Rows, 0u);
    EXPECT_FALSE(none.TotalBytes);
    EXPECT_FALSE(none.RowsPerSecond);
    EXPECT_FALSE(none.SecondsLeft);

    // 50000 rows in 2 s are 25000 rows/s. 250 of 1000 bytes took 2 s, so the other 750 take 6 s.
    const ProgressValue quarter = Progress_value(50000, 250, 1000, 2.0);
    EXPECT_EQ(quarter.Rows, 50000u);
    EXPECT_EQ(quarter.BytesRead, 250u);
    EXPECT_EQ(quarter.TotalBytes, 1000u);
    EXPECT_EQ(quarter.Seconds, 2.0);
    EXPECT_EQ(quarter.RowsPerSecond, 25000.0);
    EXPECT_EQ(quarter.SecondsLeft, 6.0);

    // Unknown size: no time left. Read past the size (a file that grew): nothing left.
    EXPECT_FALSE(Progress_value(10, 500, 0, 1.0).SecondsLeft);
    EXPECT_EQ(Progress_value(10, 1500, 1000, 1.0).SecondsLeft, 0.0);
}

TEST(Progress, Text) {
    // In the fourth case 0.1 rows/s prints as 0, and 99 bytes at 0.01 bytes/s are 9900 s, or
    // 2:45:00. In the last, no byte is read yet, so no time left is shown.
    const struct {
        std::uint64_t Rows, BytesRead, TotalBytes;
        double Seconds;
        const char* Text;
    } cases[] = {
        {0, 0, 0, 0, "0 rows"},
        {50000, 500, 0, 2.0, "50000 rows, 25000 rows/s"},
        {50000, 250, 1000, 2.0, "50000 rows, 25000 rows/s, 0:06 left"},
        {10, 1, 100, 100.0, "10 rows, 0 rows/s, 2:45:00 left"},
        {10, 0, 1000, 1.0, "10 rows, 10 rows/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Progress_text(Progress_value(c.Rows, c.BytesRead, c.TotalBytes, c.Seconds)),
                  c.Text);
    }
    EXPECT_EQ(Progress_summary(Progress_value(9, 10, 10, 0.44)), "9 rows in 0.4 s");
}

TEST(Progress, SilentWhenNotATerminal) {
    std::ostringstream err;
    TerminalProgress progress(err, false);
    // At 5 s an update is long due, so the silence comes from the false flag.
    progress.Update(Progress_value(10, 500, 1000, 5.0));
    progress.Print_line("row 2: bad");
    progress.Finish(Progress_value(10, 1000, 1000, 6.0));
    EXPECT_EQ(err.str(), "row 2: bad\n");
}

TEST(Progress, OnATerminalTheLineIsErasedBeforeMessages) {
    std::ostringstream err;
    TerminalProgress progress(err, true);
    // The first line shows only after a quarter second, then at most every quarter second.
    progress.Update(Progress_value(1, 1, 0, 0.1));
    EXPECT_EQ(err.str(), "");
    progress.Update(Progress_value(7, 100, 0, 0.3));
    const std::string shown = "norav-score: 7 rows, 23 rows/s";
    EXPECT_EQ(err.str(), shown);
    // Only 0.2 s after the line shown at 0.3 s, so nothing is written.
    progress.Update(Progress_value(8, 110, 0, 0.5));
    EXPECT_EQ(err.str(), shown);
    progress.Print_line("row 8: \x1b[2Jbad");
    const std::string erase = "\r" + std::string(shown.size(), ' ') + "\r";
    EXPECT_EQ(err.str(), shown + erase + "row 8: \\x1b[2Jbad\n");
    progress.Finish(Progress_value(9, 120, 0, 1.24));
    EXPECT_EQ(err.str(), shown + erase + "row 8: \\x1b[2Jbad\nnorav-score: 9 rows in 1.2 s\n");
}

}  // namespace
}  // namespace norav::tests
