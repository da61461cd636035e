/*
 * Checks how a title is made from an executable's file name, first for names in a table, then for
 * the running test program, which must therefore be called test_uikit.
 */
#include "ui/application_title.hpp"

#include <gtest/gtest.h>

namespace norav::tests {
namespace {

// norav.tar.gz gives norav, not norav.tar, and its small first letter is kept, not raised.
TEST(ApplicationTitle, CutsAtTheFirstFullStopAndLowersEveryLetterAfterTheFirst) {
    const struct {
        const char* file;
        const char* title;
    } cases[] = {
        {"NORAV_Zorevudo", "Norav_zorevudo"},
        {"NORAV_Zorevudo.EXE", "Norav_zorevudo"},
        {"norav.tar.gz", "norav"},
        {"x", "x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Application_title_for(QString::fromLatin1(c.file)), QString::fromLatin1(c.title))
            << c.file;
    }
}

TEST(ApplicationTitle, ComesFromTheRunningExecutable) {
    EXPECT_EQ(Application_title(), QStringLiteral("test_uikit"));
}

}  // namespace
}  // namespace norav::tests
