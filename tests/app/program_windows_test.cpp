#include "app/program_windows.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <limits>

#include "app/window_fixture.hpp"
#include "numeric/warning_sink.hpp"
#include "results/change_profile_widget.hpp"
#include "scoring/program_texts.hpp"
#include "worksheet/notes_memo.hpp"
#include "worksheet/score_field.hpp"

namespace norav::tests {
namespace {

using ProgramWindowsTest = WindowFixture;

TEST_F(ProgramWindowsTest, StartsWithTheWorksheetShownAndTheViewerHidden) {
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_FALSE(Viewer().isVisible());
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Test_field(1));
    EXPECT_EQ(Worksheet().windowTitle().toStdString(), ProgramTitle);
    EXPECT_TRUE(ui_.Warnings.empty());
    EXPECT_TRUE(ui_.Errors.empty());
}

TEST_F(ProgramWindowsTest, OpensBothWindowsCentred) {
    // Within the few pixels of the window frame.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((Worksheet().geometry().center() - screen.center()).manhattanLength(), 8);
    EXPECT_LE((Viewer().geometry().center() - screen.center()).manhattanLength(), 8);
}

TEST_F(ProgramWindowsTest, ShowsTheNumericalRoutinesWarningInABox) {
    Show_warning("Too many steps");
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    EXPECT_EQ(ui_.Warnings[0], QStringLiteral("Too many steps"));
}

TEST_F(ProgramWindowsTest, ExitAnsweredNoKeepsEverything) {
    QSignalSpy terminate(windows_.get(), &ProgramWindows::Terminate_requested);
    Worksheet().Test_field(2)->setText(QStringLiteral("12"));
    Worksheet().Retest_field(3)->setFocus();
    ui_.Answer = false;
    Worksheet().ExitBtnClick();
    ASSERT_EQ(ui_.Questions.size(), 1u);
    EXPECT_EQ(ui_.Questions[0], QStringLiteral("Exit from program?"));
    EXPECT_EQ(terminate.count(), 0);
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_EQ(Worksheet().Test_field(2)->text(), QStringLiteral("12"));
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Retest_field(3));
}

TEST_F(ProgramWindowsTest, ExitAnsweredYesEndsTheProgramFromEitherWindow) {
    QSignalSpy terminate(windows_.get(), &ProgramWindows::Terminate_requested);
    ui_.Answer = true;
    Worksheet().ExitBtnClick();
    EXPECT_EQ(terminate.count(), 1);

    // From the viewer while the main window is hidden.
    Viewer().show();
    Worksheet().hide();
    Viewer().cmdExitClick();
    EXPECT_EQ(terminate.count(), 2);
    EXPECT_EQ(ui_.Questions.size(), 2u);
}

TEST_F(ProgramWindowsTest, TheWorksheetCloseBoxEndsTheProgramWithoutAsking) {
    QSignalSpy terminate(windows_.get(), &ProgramWindows::Terminate_requested);
    EXPECT_TRUE(Worksheet().close());
    EXPECT_EQ(terminate.count(), 1);
    EXPECT_TRUE(ui_.Questions.empty());
}

TEST_F(ProgramWindowsTest, TheViewerCannotBeClosedByTheWindow) {
    Viewer().show();
    EXPECT_FALSE(Viewer().close());
    EXPECT_TRUE(Viewer().isVisible());
    const Qt::WindowFlags flags = Viewer().windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(ProgramWindowsTest, ReturnToWorksheetSwapsTheWindowsAndAppliesTheShowRule) {
    // First test field filled: the focus stays where it was.
    Worksheet().Test_field(1)->setText(QStringLiteral("10"));
    Worksheet().Retest_field(4)->setFocus();
    Viewer().show();
    Worksheet().hide();
    Viewer().cmdReturnClick();
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_FALSE(Viewer().isVisible());
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Retest_field(4));

    // First test field empty: the focus goes there.
    Worksheet().Test_field(1)->clear();
    Viewer().show();
    Worksheet().hide();
    Viewer().cmdReturnClick();
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Test_field(1));
}

// The line of Story Immediate for a test score of 30 and a retest score of 35.
const QString StoryImmediate30And35 = QStringLiteral(
    " Story Immediate             30        35         44  ( 41 to  46 )         26.08  "
    "(19.45 to 33.41)");

QString Title() { return QString::fromLatin1(ProgramTitle.data()); }

TEST_F(ProgramWindowsTest, AGoodComputeShowsTheReportAndHidesTheWorksheet) {
    QTest::keyClicks(Worksheet().Test_field(3), QStringLiteral("30"));
    QTest::keyClicks(Worksheet().Retest_field(3), QStringLiteral("35"));
    Worksheet().cmdComputeClick();
    ASSERT_TRUE(ui_.Errors.empty()) << ui_.Errors[0].Text.toStdString();
    EXPECT_TRUE(Viewer().isVisible());
    EXPECT_FALSE(Worksheet().isVisible());
    EXPECT_EQ(Viewer().windowTitle(), QStringLiteral("Results viewer: ") + Title());
    const QStringList report = Viewer().Results()->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(report.value(0), QString());
    EXPECT_EQ(report.value(1), Title());
    EXPECT_TRUE(report.contains(StoryImmediate30And35));
    ASSERT_TRUE(Viewer().Profile_view()->Profile());
    EXPECT_FALSE(Viewer().Profile_view()->Profile()->Rows[2].Missing);
}

TEST_F(ProgramWindowsTest, TwoComputesAccumulateWithARuleBetween) {
    QTest::keyClicks(Worksheet().Test_field(3), QStringLiteral("30"));
    QTest::keyClicks(Worksheet().Retest_field(3), QStringLiteral("35"));
    Worksheet().cmdComputeClick();
    const qsizetype firstLength = Viewer().Results()->toPlainText().split(QLatin1Char('\n')).size();
    Viewer().cmdReturnClick();
    Worksheet().cmdComputeClick();
    const QStringList report = Viewer().Results()->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(report.count(Title()), 2);
    EXPECT_EQ(report.count(StoryImmediate30And35), 2);
    EXPECT_EQ(report.value(firstLength), QString(101, '-'));
    EXPECT_EQ(report.value(firstLength + 2), Title());
}

QPushButton* Button(QWidget& window, const char* name) {
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

// View Results reaches the reports in the viewer without a Compute, even one that fails because
// the saved worksheet file cannot be written.
TEST_F(ProgramWindowsTest, ViewResultsShowsTheViewerWhileItHoldsText) {
    QPushButton* viewResults = Button(Worksheet(), "btnViewResults");
    ASSERT_NE(viewResults, nullptr);
    EXPECT_FALSE(viewResults->isEnabled());

    QTest::keyClicks(Worksheet().Test_field(3), QStringLiteral("30"));
    Worksheet().cmdComputeClick();
    Viewer().cmdReturnClick();
    EXPECT_TRUE(viewResults->isEnabled());
    const QString report = Viewer().Results()->toPlainText();

    // A folder in place of the saved worksheet file: Compute fails, the reports stay reachable.
    std::filesystem::remove(Folder() / std::string(DataFileName));
    std::filesystem::create_directory(Folder() / std::string(DataFileName));
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_TRUE(Worksheet().isVisible());
    viewResults->click();
    EXPECT_TRUE(Viewer().isVisible());
    EXPECT_FALSE(Worksheet().isVisible());
    EXPECT_EQ(Viewer().Results()->toPlainText(), report);

    Viewer().cmdClearResultsClick();
    Viewer().cmdReturnClick();
    EXPECT_FALSE(viewResults->isEnabled());
    Worksheet().btnViewResultsClick();
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_FALSE(Viewer().isVisible());
}

// New Case empties the viewer with the worksheet, and asks first only while the viewer holds text
// that was not saved; No keeps every entry and every report.
TEST_F(ProgramWindowsTest, NewCaseAsksWhileTheViewerHoldsUnsavedReports) {
    const auto fill = [this] {
        Worksheet().Test_field(3)->setText(QStringLiteral("30"));
        Worksheet().Retest_field(3)->setText(QStringLiteral("35"));
        Worksheet().Notes()->setPlainText(QStringLiteral("Case 4"));
    };
    fill();
    Worksheet().btnNewCaseClick();  // nothing in the viewer: no question
    EXPECT_TRUE(ui_.Questions.empty());
    EXPECT_TRUE(Worksheet().Retest_field(3)->text().isEmpty());

    fill();
    Worksheet().cmdComputeClick();
    Viewer().cmdReturnClick();
    ui_.Answer = false;
    Worksheet().btnNewCaseClick();
    ASSERT_EQ(ui_.Questions.size(), 1u);
    EXPECT_EQ(Worksheet().Retest_field(3)->text(), QStringLiteral("35"));
    EXPECT_EQ(Worksheet().Notes()->toPlainText(), QStringLiteral("Case 4"));

    ui_.Answer = true;
    Worksheet().btnNewCaseClick();
    ASSERT_EQ(ui_.Questions.size(), 2u);
    EXPECT_TRUE(Worksheet().Test_field(3)->text().isEmpty());
    EXPECT_TRUE(Worksheet().Retest_field(3)->text().isEmpty());
    EXPECT_TRUE(Worksheet().Notes()->toPlainText().isEmpty());
    EXPECT_FALSE(Viewer().Has_lines());
    EXPECT_FALSE(Viewer().Profile_view()->Profile());
    EXPECT_FALSE(Button(Worksheet(), "btnViewResults")->isEnabled());

    // Once the reports are saved, New Case no longer asks, and still empties the viewer.
    fill();
    Worksheet().cmdComputeClick();
    ui_.ChosenName = QString::fromStdString((Folder() / "results.txt").string());
    Viewer().cmdSaveOutputClick();
    Viewer().cmdReturnClick();
    fill();
    Worksheet().btnNewCaseClick();
    EXPECT_EQ(ui_.Questions.size(), 2u);
    EXPECT_TRUE(Worksheet().Retest_field(3)->text().isEmpty());
    EXPECT_FALSE(Viewer().Has_lines());
}

// Clear Data, unlike New Case, leaves the viewer's reports and the retest scores alone.
TEST_F(ProgramWindowsTest, ClearDataLeavesTheViewerAlone) {
    Worksheet().Test_field(3)->setText(QStringLiteral("30"));
    Worksheet().Retest_field(3)->setText(QStringLiteral("35"));
    Worksheet().cmdComputeClick();
    Viewer().cmdReturnClick();
    const QString report = Viewer().Results()->toPlainText();
    Worksheet().btnclearDataClick();
    EXPECT_EQ(Viewer().Results()->toPlainText(), report);
    EXPECT_EQ(Worksheet().Retest_field(3)->text(), QStringLiteral("35"));
    EXPECT_TRUE(ui_.Questions.empty());
}

// An input failure stays in the worksheet: the viewer is neither shown nor changed.
TEST_F(ProgramWindowsTest, AFailedCheckLeavesTheViewerAlone) {
    QTest::keyClicks(Worksheet().Retest_field(1), QStringLiteral("-5"));
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_FALSE(Viewer().isVisible());
    EXPECT_TRUE(Viewer().Results()->toPlainText().isEmpty());
    EXPECT_FALSE(Viewer().Profile_view()->Profile());
}

TEST_F(ProgramWindowsTest, TheWholeJobCanBeDoneWithTheKeyboard) {
    QApplication::setActiveWindow(&Worksheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    // Type a test score, Tab to its retest field through the other test fields, type, compute.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20"));
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), Worksheet().Retest_field(1));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Viewer().isVisible());

    // The viewer opens with the focus on Return to Worksheet; Enter goes back.
    QApplication::setActiveWindow(&Viewer());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdReturn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_FALSE(Viewer().isVisible());
}

// Help > About in the viewer: the program's title, the project's version, the licence, the
// method's reference as the worksheet's description gives it, and the build.
TEST_F(ProgramWindowsTest, AboutNamesVersionLicenceMethodAndBuild) {
    Viewer().findChild<QAction*>(QStringLiteral("About"))->trigger();
    ASSERT_EQ(ui_.Informations.size(), 1u);
    EXPECT_EQ(ui_.Informations[0].Title, QStringLiteral("About NORAV_Zorevudo"));
    const QString text = ui_.Informations[0].Text;
    const QString lines[] = {
        QString::fromUtf8(ProgramTitle.data(), static_cast<qsizetype>(ProgramTitle.size())) +
            QStringLiteral("\n"),
        QStringLiteral("\nVersion " NORAV_PROJECT_VERSION "\n"),
        QStringLiteral("\nLicence: MIT. Copyright (c) The NORAV_Zorevudo developers.\n"),
        QStringLiteral("\nMethod: A published regression-based method for comparing an "
                       "individual's change with that of a normative sample, which is cited in "
                       "the manual.\n"),
        QStringLiteral(" and Qt " QT_VERSION_STR),
        QStringLiteral(" for Linux (x86_64).\n"),
        // GCC's 80-bit extended real on x86-64, stored in 128 bits.
        QStringLiteral("\nExtended type: 128 bits stored, 64-bit significand."),
    };
    for (const QString& line : lines) {
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\nin\n" << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Built with GCC ")) ||
                text.contains(QStringLiteral("Built with Clang ")));
    // The reference is the description's own words.
    EXPECT_TRUE(Worksheet()
                    .findChild<QPlainTextEdit*>(QStringLiteral("DescripFld"))
                    ->toPlainText()
                    .contains(QStringLiteral(
                        "The statistics rest on a published regression-based method for "
                        "comparing an individual's change with that of a normative sample, which "
                        "is cited in the manual; ")));
}

TEST_F(ProgramWindowsTest, AltPOpensThePrinterMenuOfTheViewer) {
    Viewer().show();
    QApplication::setActiveWindow(&Viewer());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    QTest::keyClick(&Viewer(), Qt::Key_P, Qt::AltModifier);
    const QAction* active = Viewer().menuBar()->activeAction();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->text(), QStringLiteral("Printer options..."));
    active->menu()->close();
}

TEST_F(ProgramWindowsTest, AnUnreadableSavedWorksheetAtStartIsReportedAndStartGoesOn) {
    // A folder where the file should be cannot be opened as a file.
    std::filesystem::remove(Folder() / std::string(DataFileName));
    std::filesystem::create_directory(Folder() / std::string(DataFileName));
    Start(Folder());
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_TRUE(ui_.Errors[0].Text.endsWith(QLatin1Char('.')));
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_FALSE(Viewer().isVisible());
}

// A build whose digits differ from the published examples says so at start, and Compute then
// refuses to run: no file is written and no report is made.
TEST_F(ProgramWindowsTest, AFailedSelfTestIsShownAndComputeRefuses) {
    windows_.reset();
    ui_.Errors.clear();
    windows_ = std::make_unique<ProgramWindows>(
        ui_, Folder(), [] { return std::optional<std::string>("the line differs"); });
    windows_->Worksheet().show();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_TRUE(ui_.Errors[0].Text.startsWith(
        QStringLiteral("This build's arithmetic does not reproduce the published results")));
    EXPECT_TRUE(ui_.Errors[0].Text.contains(QStringLiteral("the line differs")));

    Worksheet().Test_field(3)->setText(QStringLiteral("30"));
    Worksheet().Retest_field(3)->setText(QStringLiteral("35"));
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Errors.size(), 2u);
    EXPECT_TRUE(ui_.Errors[1].Text.contains(QStringLiteral("the line differs")));
    EXPECT_FALSE(Viewer().isVisible());
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_FALSE(std::filesystem::exists(Folder() / "NORAV_Zorevudo.txt"));
}

// The real self-test passes in this build: no box at start.
TEST_F(ProgramWindowsTest, ThisBuildPassesItsSelfTestAtStart) { EXPECT_TRUE(ui_.Errors.empty()); }

}  // namespace
}  // namespace norav::tests
