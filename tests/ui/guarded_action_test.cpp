/*
 * Checks that what an action throws under Run_guarded ends as one error box, closed with a full
 * stop, and that a successful action shows none. FakeUiServices keeps the boxes for inspection.
 */
#include "ui/guarded_action.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/fake_ui_services.hpp"
#include "ui/application_title.hpp"

namespace norav::tests {
namespace {

TEST(GuardedAction, AddsAFullStopOnlyWhenMissing) {
    EXPECT_EQ(With_full_stop(QStringLiteral("File access denied")),
              QStringLiteral("File access denied."));
    EXPECT_EQ(With_full_stop(QStringLiteral("Done.")), QStringLiteral("Done."));
}

TEST(GuardedAction, ShowsAnExceptionInTheErrorBoxAndReturns) {
    FakeUiServices ui;
    Run_guarded(ui, nullptr, [] { throw std::runtime_error("Invalid floating point operation"); });
    // Stops the test here if no box came, before Errors[0] is read.
    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(ui.Errors[0].Title, Application_title());
    EXPECT_EQ(ui.Errors[0].Text, QStringLiteral("Invalid floating point operation."));
}

TEST(GuardedAction, ReportsAnExceptionOfUnknownKind) {
    FakeUiServices ui;
    // An int carries no message, so a fixed text is expected.
    Run_guarded(ui, nullptr, [] { throw 42; });
    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(ui.Errors[0].Text, QStringLiteral("Unknown error."));
}

TEST(GuardedAction, ShowsNothingWhenTheActionSucceeds) {
    FakeUiServices ui;
    // Without this flag the test would also pass if the action were not run at all.
    bool ran = false;
    Run_guarded(ui, nullptr, [&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ui.Errors.empty());
}

}  // namespace
}  // namespace norav::tests
