#include "cli/progress.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace norav::tests {
namespace {

TEST(Progress, Text) {
    EXPECT_EQ(Progress_text(0, 0, std::nullopt), "norav-score: 0 rows");
    EXPECT_EQ(Progress_text(50000, 2.0, std::nullopt), "norav-score: 50000 rows, 25000 rows/s");
    EXPECT_EQ(Progress_text(50000, 2.0, 0.25), "norav-score: 50000 rows, 25000 rows/s, 0:06 left");
    EXPECT_EQ(Progress_text(10, 100.0, 0.01), "norav-score: 10 rows, 0 rows/s, 2:45:00 left");
    EXPECT_EQ(Progress_text(10, 1.0, 0.0), "norav-score: 10 rows, 10 rows/s");
}

TEST(Progress, SilentWhenNotATerminal) {
    std::ostringstream err;
    Progress progress(err, false, 1000);
    progress.Update(10, 500);
    progress.Print_line("row 2: bad");
    progress.Finish(10);
    EXPECT_EQ(err.str(), "row 2: bad\n");
}

TEST(Progress, OnATerminalTheLineIsErasedBeforeMessages) {
    std::ostringstream err;
    Progress progress(err, true, 0);
    // The first line shows only after a quarter second.
    progress.Update(1, 1);
    EXPECT_EQ(err.str(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    progress.Update(7, 100);
    const std::string shown = err.str();
    EXPECT_EQ(shown.rfind("norav-score: 7 rows", 0), 0u);
    progress.Print_line("row 8: bad");
    const std::string erase = "\r" + std::string(shown.size(), ' ') + "\r";
    EXPECT_EQ(err.str(), shown + erase + "row 8: bad\n");
    progress.Finish(9);
    EXPECT_EQ(err.str().find("norav-score: 9 rows in ", shown.size()),
              shown.size() + erase.size() + 11);
}

}  // namespace
}  // namespace norav::tests
