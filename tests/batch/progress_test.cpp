/*
 * Checks how rows, bytes and elapsed seconds become a progress value, how that value and the row
 * counts are worded, and when the terminal writer shows them. The value and wording tests are
 * plain calls compared with exact results. The writer tests feed one object a sequence of updates
 * and messages with made-up times, so nothing waits on a real clock. Their string stream keeps all
 * that was written, erasures included, so each expected text also holds what came before.
 */
#include "batch/progress.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace norav::tests {
namespace {

TEST(Progress, ValueFromRowsBytesAndSeconds) {
    // A total of 0 means the size is unknown, and with 0 seconds there is no rate to divide out,
    // so these come back empty rather than as zero.
    const ProgressValue none = Progress_value(0, 0, 0, 0);
    EXPECT_EQ(none.Rows, 0u);
    EXPECT_FALSE(none.TotalBytes);
    EXPECT_FALSE(none.RowsPerSecond);
    EXPECT_FALSE(none.SecondsLeft);

    const ProgressValue quarter = Progress_value(50000, 250, 1000, 2.0);
    EXPECT_EQ(quarter.Rows, 50000u);
    EXPECT_EQ(quarter.BytesRead, 250u);
    EXPECT_EQ(quarter.TotalBytes, 1000u);
    EXPECT_EQ(quarter.Seconds, 2.0);
    EXPECT_EQ(quarter.RowsPerSecond, 25000.0);
    // 250 bytes in 2 s is 125 bytes/s, so the remaining 750 bytes take 6 s: the time left follows
    // bytes, not rows.
    EXPECT_EQ(quarter.SecondsLeft, 6.0);

    // Unknown size: no time left. Read past the size (a file that grew): nothing left.
    EXPECT_FALSE(Progress_value(10, 500, 0, 1.0).SecondsLeft);
    EXPECT_EQ(Progress_value(10, 1500, 1000, 1.0).SecondsLeft, 0.0);
}

TEST(Progress, Text) {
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
    // In the fourth case 0.1 rows/s rounds to 0, while 99 bytes at 0.01 bytes/s leave 9900 s, or
    // 2:45:00. In the last, no bytes read means no time left, though the size is known.
    for (const auto& c : cases) {
        EXPECT_EQ(Progress_text(Progress_value(c.Rows, c.BytesRead, c.TotalBytes, c.Seconds)),
                  c.Text);
    }
    EXPECT_EQ(Progress_summary(Progress_value(9, 10, 10, 0.44)), "9 rows in 0.4 s");
}

TEST(Progress, RowsSummary) {
    const struct {
        RowCounts Counts;
        const char* Text;
    } cases[] = {
        {{300, 4, 12},
         "300 rows read, 296 scored, 4 rejected; 12 missing measures in the scored rows"},
        {{1, 0, 1}, "1 row read, 1 scored, 0 rejected; 1 missing measure in the scored rows"},
        {{0, 0, 0}, "0 rows read, 0 scored, 0 rejected; 0 missing measures in the scored rows"},
        {{2, 2, 0}, "2 rows read, 0 scored, 2 rejected; 0 missing measures in the scored rows"},
    };
    // Scored is rows less rejected (300 - 4 = 296), and only a count of exactly 1 takes the
    // singular.
    for (const auto& c : cases) EXPECT_EQ(Rows_summary(c.Counts), c.Text);
}

TEST(Progress, SilentWhenNotATerminal) {
    std::ostringstream err;
    TerminalProgress progress(err, false);
    progress.Update(Progress_value(10, 500, 1000, 5.0));
    progress.Print_line("row 2: bad");
    // The escape byte must come out as the four visible characters \x1b, so that text from a row
    // cannot drive the terminal.
    progress.Print_note(NoteKind::RowRejectedShown, "row 3: \x1b[2Jbad");
    progress.Finish(Progress_value(10, 1000, 1000, 6.0));
    progress.Print_note(NoteKind::Summary, "10 rows read");
    EXPECT_EQ(err.str(), "row 2: bad\nrow 3: \\x1b[2Jbad\n10 rows read\n");
}

// Quiet, only the lines of Print_line show: errors and warnings, never notes or progress, on a
// terminal too.
TEST(Progress, QuietKeepsErrorsAndWarningsOnly) {
    for (const bool terminal : {false, true}) {
        std::ostringstream err;
        TerminalProgress progress(err, terminal, true);
        for (const NoteKind kind : {NoteKind::CarriedColumns, NoteKind::RowRejected,
                                    NoteKind::RowRejectedShown, NoteKind::NotesCut}) {
            progress.Print_note(kind, "note");
        }
        // 0.3 s is late enough for an ordinary terminal to show the line, so the silence here
        // comes from the quiet flag.
        progress.Update(Progress_value(7, 100, 0, 0.3));
        progress.Print_line("warning: far out");
        progress.Update(Progress_value(9, 120, 0, 0.9));
        progress.Finish(Progress_value(9, 120, 0, 1.24));
        progress.Print_note(NoteKind::Summary, "9 rows read");
        EXPECT_EQ(err.str(), "warning: far out\n") << terminal;
    }
}

// The prefix (the program's name) begins the progress line and every message.
TEST(Progress, OnATerminalTheLineIsErasedBeforeMessages) {
    std::ostringstream err;
    TerminalProgress progress(err, true, false, "norav-score: ");
    // The first line shows only after a quarter second, then at most every quarter second.
    progress.Update(Progress_value(1, 1, 0, 0.1));
    EXPECT_EQ(err.str(), "");
    progress.Update(Progress_value(7, 100, 0, 0.3));
    const std::string shown = "norav-score: 7 rows, 23 rows/s";
    EXPECT_EQ(err.str(), shown);
    // Only 0.2 s after the line was drawn, so it stays as it is.
    progress.Update(Progress_value(8, 110, 0, 0.5));
    EXPECT_EQ(err.str(), shown);
    progress.Print_line("row 8: \x1b[2Jbad");
    // Spaces must cover the whole old line, prefix included, or its tail would remain behind a
    // shorter message.
    const std::string erase = "\r" + std::string(shown.size(), ' ') + "\r";
    EXPECT_EQ(err.str(), shown + erase + "norav-score: row 8: \\x1b[2Jbad\n");
    // The run's time goes with the summary that closes it, on the same line.
    progress.Update(Progress_value(9, 120, 0, 0.8));
    // The 1.24 s given here appear only in the summary note that follows, as 1.2 s.
    progress.Finish(Progress_value(9, 120, 0, 1.24));
    progress.Print_note(NoteKind::Summary, "9 rows read");
    EXPECT_EQ(err.str(), shown + erase + "norav-score: row 8: \\x1b[2Jbad\n" +
                             "norav-score: 9 rows, 11 rows/s" + "\r" + std::string(30, ' ') + "\r" +
                             "norav-score: 9 rows read (1.2 s)\n");
}

}  // namespace
}  // namespace norav::tests
