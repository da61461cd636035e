#include "app/run_program.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "results/frm_template_results.hpp"
#include "support/fake_ui_services.hpp"
#include "worksheet/frm_template.hpp"
#include "worksheet/score_field.hpp"

namespace norav::tests {
namespace {

template <typename Window>
Window* Find_window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) {
            return window;
        }
    }
    return nullptr;
}

void Press(QWidget* window, const char* button) {
    auto* found = window->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(found, nullptr) << button;
    found->click();
}

// The program's own event loop, not a stand-in for it, must return once the user ends the
// program, whichever window was in front.
TEST(RunProgram, EndingTheProgramReturnsFromTheEventLoop) {
    const struct {
        const char* how;
        void (*end)(TfrmTemplate& worksheet, TfrmTemplateResults& viewer);
    } cases[] = {
        {"Exit and Yes in the worksheet",
         [](TfrmTemplate& worksheet, TfrmTemplateResults&) { Press(&worksheet, "ExitBtn"); }},
        {"the worksheet's close box",
         [](TfrmTemplate& worksheet, TfrmTemplateResults&) { worksheet.close(); }},
        {"Exit and Yes in the viewer showing a report",
         [](TfrmTemplate& worksheet, TfrmTemplateResults& viewer) {
             QTest::keyClicks(worksheet.Test_field(3), QStringLiteral("30"));
             QTest::keyClicks(worksheet.Retest_field(3), QStringLiteral("35"));
             worksheet.cmdComputeClick();
             ASSERT_TRUE(viewer.isVisible());
             ASSERT_FALSE(worksheet.isVisible());
             Press(&viewer, "cmdExit");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Whatever an earlier run left queued belongs to that run, not to this one.
        QCoreApplication::sendPostedEvents();
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        FakeUiServices ui;
        ui.Answer = true;
        QTimer::singleShot(0, [&c] {
            TfrmTemplate* worksheet = Find_window<TfrmTemplate>();
            TfrmTemplateResults* viewer = Find_window<TfrmTemplateResults>();
            ASSERT_NE(worksheet, nullptr);
            ASSERT_NE(viewer, nullptr);
            c.end(*worksheet, *viewer);
        });
        // Should the program not end, the loop is left from here instead, and the test fails.
        bool stuck = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&stuck] {
            stuck = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(10000);
        EXPECT_EQ(Run_program(ui, folder.path().toStdString()), 0);
        EXPECT_FALSE(stuck);
        // The windows went with the loop.
        EXPECT_EQ(Find_window<TfrmTemplate>(), nullptr);
        EXPECT_EQ(Find_window<TfrmTemplateResults>(), nullptr);
    }
}

}  // namespace
}  // namespace norav::tests
