/*
 * Drives the results viewer through its buttons, menu actions and click methods, and checks the
 * report text, the files written and the requests sent to its owner. Cases enter through Show_case
 * or plain lines through Append_lines, and leave again as saved text, PDF, clipboard data or a
 * printed page. The dialogs are answered by ui_: a test sets ChosenName or PdfPath before the
 * action, then reads the proposals and messages ui_ recorded. Files go to the fixture's folder, so
 * a test can also check that nothing else was left there.
 */
#include "results/frm_template_results.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "pdf_text.hpp"
#include "results/change_profile_widget.hpp"
#include "results/report_file.hpp"
#include "scoring/program_texts.hpp"
#include "support/temp_folder.hpp"
#include "ui/application_title.hpp"
#include "ui/command_button.hpp"
#include "viewer_fixture.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

using tests::Read_bytes;

class ViewerTest : public ViewerFixture {
  protected:
    // An empty name gives the folder itself with a trailing separator, which the test of the
    // proposed names uses as a prefix.
    QString In_folder(const char* name) const {
        return QString::fromStdString((Folder() / name).string());
    }
};

TEST_F(ViewerTest, HasItsFixedClientAreaButtonsAndMenu) {
    const QWidget* client = Viewer().centralWidget();
    EXPECT_EQ(client->size(), QSize(792, 554));
    // Equal minimum and maximum sizes are what keep the user from resizing the window, so the
    // pixel positions below hold for as long as it is open.
    EXPECT_EQ(Viewer().minimumSize(), Viewer().maximumSize());
    const struct {
        const char* name;
        const char* caption;
        QRect place;
    } buttons[] = {
        {"cmdSaveOutput", "Save Output", {28, 488, 161, 37}},
        {"cmdClearResults", "Clear Results", {220, 488, 161, 37}},
        {"cmdReturn", "Return to Worksheet", {411, 488, 161, 37}},
        {"cmdExit", "Exit", {603, 488, 161, 37}},
    };
    for (const auto& b : buttons) {
        const auto* button = client->findChild<CommandButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        // The caption's characters, one of them marked as the mnemonic; the name its words.
        EXPECT_EQ(button->Caption(), QString::fromLatin1(b.caption));
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(b.caption));
        // The mnemonic is an empty key sequence, with a count of 0, when no character of the text
        // is marked.
        EXPECT_EQ(QKeySequence::mnemonic(button->text()).count(), 1) << b.name;
        EXPECT_EQ(button->geometry(), b.place) << b.name;
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->font().pixelSize(), 13);
        EXPECT_FALSE(button->accessibleName().isEmpty());
    }
    // Mapped to the client area because geometry() is relative to the direct parent, which need
    // not be the central widget.
    EXPECT_EQ(Viewer().Results()->mapTo(client, QPoint(0, 0)), QPoint(20, 10));
    EXPECT_EQ(Viewer().Results()->size(), QSize(749, 452));
    EXPECT_EQ(Viewer().Results()->font().pixelSize(), 12);
    // QFontInfo describes the font actually found on the system, whereas QFont would only repeat
    // what was asked for. The report's columns line up only if the font in use is fixed-pitch.
    EXPECT_TRUE(QFontInfo(Viewer().Results()->font()).fixedPitch());
    EXPECT_FALSE(Viewer().Results()->isReadOnly());

    const QList<QAction*> menus = Viewer().menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    QStringList fileItems;
    for (const QAction* item : menus[0]->menu()->actions()) fileItems << item->text();
    // The empty entry is the separator, an action without text, so the list also fixes where the
    // groups divide.
    EXPECT_EQ(fileItems, (QStringList{"Save Output", "Export PDF...", "Save Profile Image...",
                                      "Export Case Summary...", "", "Print Preview...",
                                      "Print Case Summary..."}));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Printer options..."));
    const QList<QAction*> items = menus[1]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Print All"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Print Selection"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Help"));
    const QList<QAction*> helpItems = menus[2]->menu()->actions();
    ASSERT_EQ(helpItems.size(), 2);
    EXPECT_EQ(helpItems[0]->text(), QStringLiteral("Help..."));
    EXPECT_EQ(helpItems[0]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(helpItems[1]->text(), QStringLiteral("About..."));
}

// The viewer knows nothing of the program as a whole: About is handed to its owner.
TEST_F(ViewerTest, AboutAsksTheOwnerAndShowsNothingItself) {
    // The spy stands in for the owner: one signal must arrive, and no message may come up from the
    // viewer itself.
    QSignalSpy about(&Viewer(), &TfrmTemplateResults::About_requested);
    Viewer().findChild<QAction*>(QStringLiteral("About"))->trigger();
    EXPECT_EQ(about.count(), 1);
    EXPECT_TRUE(ui_.Informations.empty());
    EXPECT_TRUE(ui_.Errors.empty());
}

TEST_F(ViewerTest, FirstShownWithTheFocusOnReturnAndTabsInOrder) {
    Viewer().show();
    QApplication::setActiveWindow(&Viewer());
    // Keyboard focus exists only in an active window. Without this wait focusWidget() could still
    // be null, and the next line would dereference it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdReturn"));
    Viewer().Results()->setFocus();
    QStringList visited{QStringLiteral("memoResults")};
    for (int i = 0; i < 4; ++i) {
        // Each key goes to the widget that has the focus at that moment, so every step starts
        // where the last one ended. Four steps and the starting point give the five names
        // expected. The report must pass Tab on rather than insert it as text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, (QStringList{"memoResults", "cmdSaveOutput", "cmdClearResults", "cmdReturn",
                                    "cmdExit"}));
}

TEST_F(ViewerTest, TabGoesRoundTheReportAndTheFourButtonsOnly) {
    Viewer().show();
    QApplication::setActiveWindow(&Viewer());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    Viewer().findChild<QPushButton*>(QStringLiteral("cmdExit"))->setFocus();
    // The last button is where the chain closes: Tab must lead back to the report, and Backtab
    // from there to the button again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Viewer().Results());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdExit"));
    // Tests the one bit that puts a widget in the Tab chain; a policy of click focus alone would
    // still pass.
    EXPECT_FALSE(Viewer().Page_tabs()->focusPolicy() & Qt::TabFocus);
}

// Found by walking down from the window, as a screen reader does.
QAccessibleInterface* Find_accessible(QAccessibleInterface* from, const QObject* object,
                                      int depth = 0) {
    // Checking for null here lets the recursion pass on child(i) unchecked. The window is at depth
    // 0, so depth 12 is the last one looked at, and the limit ends the walk even if the tree were
    // to loop.
    if (from == nullptr || depth > 12) {
        return nullptr;
    }
    // Compares the object's identity, not its name or role, so another tab list in the window
    // cannot be taken for this one.
    if (from->object() == object) {
        return from;
    }
    for (int i = 0; i < from->childCount(); ++i) {
        if (QAccessibleInterface* found = Find_accessible(from->child(i), object, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(ViewerTest, ThePageTabsAreReachableByAccessibilityTools) {
    Viewer().show();
    QAccessibleInterface* tabs =
        Find_accessible(QAccessible::queryAccessibleInterface(&Viewer()), Viewer().Page_tabs());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    EXPECT_EQ(Viewer().Page_tabs()->accessibleName(), QStringLiteral("Pages"));
    // Qt names the tab list after its current page.
    EXPECT_FALSE(tabs->text(QAccessible::Name).isEmpty());
    QStringList pages;
    for (int i = 0; i < tabs->childCount(); ++i) {
        // A tab bar can also list its scroll buttons as children, so the role decides what counts
        // as a page.
        if (tabs->child(i)->role() == QAccessible::PageTab) {
            pages << tabs->child(i)->text(QAccessible::Name);
        }
    }
    EXPECT_EQ(pages, (QStringList{"Report", "Change profile"}));
    // Laid over the menu bar's right end, within the window and clear of the menus.
    const QRect place = Viewer().Page_tabs()->geometry();
    // These comparisons need both geometries in the window's own coordinates, so they also rely on
    // the tab bar and the menu bar being direct children of the window.
    EXPECT_TRUE(Viewer().rect().contains(place));
    EXPECT_EQ(place.top(), Viewer().menuBar()->geometry().top());
    EXPECT_EQ(place.right(), Viewer().menuBar()->geometry().right());
}

// WCAG contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
    // Relative luminance runs from 0 for black to 1 for white. Each channel, already scaled to 0
    // to 1, is made linear before it is weighted, and the three weights add up to 1.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, the largest ratio, and two equal colours give 1. The added 0.05
    // also keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ViewerTest, TheReportStaysBlackOnWhiteUnderADarkScheme) {
    // The palette belongs to the whole application and would carry over into later tests, so it is
    // kept here to be put back.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                                       std::pair{QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                                       std::pair{QPalette::Text, QColor(Qt::white)},
                                       std::pair{QPalette::WindowText, QColor(Qt::white)}}) {
        dark.setColor(role, colour);
    }
    QApplication::setPalette(dark);
    Viewer().show();
    Viewer().Append_lines({"T score for change"});
    QCoreApplication::processEvents();  // the scheme reaches the widgets through events
    const QPalette shown = Viewer().Results()->palette();
    QImage image = Viewer().Results()->viewport()->grab().toImage();
    // Put back only after the shown palette and the image are taken, as the viewer would follow
    // this change too. The checks below work on those copies.
    QApplication::setPalette(before);

    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(shown.color(group, QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(shown.color(group, QPalette::Base), QColor(Qt::white));
    }
    // What is painted: the empty part of the text area is white, far from the black text.
    const QColor background = image.pixelColor(image.width() - 3, image.height() - 3);
    // White against black gives 21. Had the dark base colour come through, black on it would reach
    // only about 1.5, far below the 7 asked for.
    EXPECT_GE(Contrast(background, Qt::black), 7.0) << background.name().toStdString();
}

TEST_F(ViewerTest, AppendsBelowTheTextItHolds) {
    EXPECT_FALSE(Viewer().Has_lines());
    Viewer().Append_lines({"", "first", "", ""});
    EXPECT_TRUE(Viewer().Has_lines());
    Viewer().Append_lines({"second"});
    // Five lines need four breaks. The two empty lines at the end of the first call are kept, so
    // "second" comes after three breaks in a row, and the first append to an empty viewer adds no
    // break of its own before the text.
    EXPECT_EQ(Viewer().Results()->toPlainText(), QStringLiteral("\nfirst\n\n\nsecond"));
}

// A Compute's case: the viewer comes up with its caption, the report (with the hyphen rule once
// it already holds lines) and the profile, all drawn from the one case.
TEST_F(ViewerTest, ShowCaseShowsTheReportAndTheProfileUnderItsCaption) {
    // The first number of an entry is the measure's place counted from 1, so 3 here is looked up
    // as Rows[2] below; the other two are its test and retest scores.
    const ComputedCase first = Case_of({{3, 30, 35}}, {"Case 17"});
    Viewer().Show_case(first);
    EXPECT_TRUE(Viewer().isVisible());
    EXPECT_EQ(Viewer().windowTitle(),
              QStringLiteral("Results viewer: ") + QString::fromLatin1(ProgramTitle.data()));
    QStringList expected;
    // The flag tells Report_lines whether the viewer already holds lines, and with it whether the
    // hyphen rule comes first. It is false for this case and true for the next, whose lines are
    // added to the same list.
    for (const std::string& line : Report_lines(first, false)) {
        expected << QString::fromStdString(line);
    }
    EXPECT_EQ(Viewer().Results()->toPlainText(), expected.join(QLatin1Char('\n')));
    ASSERT_TRUE(Viewer().Profile_view()->Profile());
    EXPECT_EQ(Viewer().Profile_view()->Profile()->FirstNoteLine, QStringLiteral("Case 17"));
    EXPECT_FALSE(Viewer().Profile_view()->Profile()->Rows[2].Missing);

    const ComputedCase second = Case_of({{1, 40, 45}});
    Viewer().Show_case(second);
    for (const std::string& line : Report_lines(second, true)) {
        expected << QString::fromStdString(line);
    }
    EXPECT_EQ(Viewer().Results()->toPlainText(), expected.join(QLatin1Char('\n')));
    // QString counts overlapping matches, so a run of 102 hyphens would count as 2. A count of 1
    // therefore means a single rule of exactly 101.
    EXPECT_EQ(Viewer().Results()->toPlainText().count(QString(101, QLatin1Char('-'))), 1);
    EXPECT_FALSE(Viewer().Profile_view()->Profile()->Rows[0].Missing);
    // The report grows with each case, but the profile is replaced: the second case has no notes,
    // and nothing of the first one's note may remain.
    EXPECT_TRUE(Viewer().Profile_view()->Profile()->FirstNoteLine.isEmpty());
}

// The viewer does not know the worksheet: Return to Worksheet asks its owner, which swaps the
// windows.
TEST_F(ViewerTest, ReturnToWorksheetAsksTheOwner) {
    Viewer().show();
    Viewer().findChild<QPushButton*>(QStringLiteral("cmdReturn"))->click();
    EXPECT_EQ(ReturnRequests, 1);
    // Leaving for the worksheet must not be taken for a request to end the program.
    EXPECT_EQ(TerminateRequests, 0);
}

TEST_F(ViewerTest, EveryControlHasAnAccessibleName) {
    // The search covers all levels below the window, so a control added later is checked as soon
    // as it has an object name.
    for (const QWidget* control : Viewer().findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
            continue;  // Qt's own parts of scroll areas and menus
        }
        EXPECT_FALSE(control->accessibleName().isEmpty()) << name.toStdString();
    }
}

TEST_F(ViewerTest, ShowsTheReportsWidestRuleOnOneLine) {
    Viewer().Append_lines({std::string(101, '_'), "end"});
    // Shown before the layout is asked for, so that the text area has its real width to wrap
    // against.
    Viewer().show();
    QPlainTextEdit* memo = Viewer().Results();
    const QTextBlock rule = memo->document()->firstBlock();
    // A plain text document lays out its blocks only when needed, and a block not yet laid out can
    // report no lines at all. Forcing the layout makes the count below mean something: 1 is
    // unwrapped, 2 or more is wrapped.
    qobject_cast<QPlainTextDocumentLayout*>(memo->document()->documentLayout())
        ->ensureBlockLayout(rule);
    EXPECT_EQ(rule.layout()->lineCount(), 1);
}

TEST_F(ViewerTest, SaveOutputWritesTheLinesWithCrLfBetweenThem) {
    Viewer().Append_lines({"", "TITLE", "", " row 1", "", ""});
    // The user's own edits are saved too.
    QTextCursor cursor(Viewer().Results()->document());
    // A new cursor starts at position 0, so the words land in the empty first line.
    cursor.insertText(QStringLiteral("typed "));
    ui_.ChosenName = In_folder("results.txt");
    Viewer().cmdSaveOutputClick();
    // Six lines are joined by five CR LF pairs. The break ending the file only sets off the last,
    // empty line; no extra one is written after it.
    EXPECT_EQ(Read_bytes(Folder() / "results.txt"), "typed \r\nTITLE\r\n\r\n row 1\r\n\r\n");
    ASSERT_EQ(ui_.ProposedNames.size(), 1u);
    EXPECT_EQ(ui_.ProposedNames[0], QStringLiteral("results.txt"));

    // Next time the dialog proposes the name last chosen; a name without extension stays so.
    ui_.ChosenName = In_folder("case17");
    Viewer().cmdSaveOutputClick();
    EXPECT_EQ(ui_.ProposedNames[1], In_folder("results.txt"));
    EXPECT_TRUE(fs::exists(Folder() / "case17"));
    EXPECT_FALSE(fs::exists(Folder() / "case17.txt"));
}

// Each case proposes its own name, from the time of its Compute and the first word of its notes,
// in the folder last saved to; a save keeps proposing the name chosen until the next case.
TEST_F(ViewerTest, SaveOutputProposesANamePerCase) {
    const QDateTime at(QDate(2026, 3, 9), QTime(14, 5, 0));
    EXPECT_EQ(Report_file_name(at, {"Case17, retest"}),
              QStringLiteral("2026-03-09_1405_Case17.txt"));
    // Only the first word counts, after the leading blanks. Its slashes, dots and colon are
    // dropped and its letters kept, umlaut included, so a note cannot lead the proposal into
    // another folder. When nothing usable remains, as with "..." below, the underscore goes as
    // well.
    EXPECT_EQ(Report_file_name(at, {"  Ölz/../x: y"}), QStringLiteral("2026-03-09_1405_Ölzx.txt"));
    EXPECT_EQ(Report_file_name(at, {"..."}), QStringLiteral("2026-03-09_1405.txt"));
    EXPECT_EQ(Report_file_name(at, {}), QStringLiteral("2026-03-09_1405.txt"));

    Viewer().Show_case(Case_of({{3, 30, 35}}, {"Smith 1961"}));
    ui_.ChosenName = In_folder("first.txt");
    Viewer().cmdSaveOutputClick();
    ASSERT_EQ(ui_.ProposedNames.size(), 1u);
    // Only the ending is compared, because the front of the name holds the time of the case.
    EXPECT_TRUE(ui_.ProposedNames[0].endsWith(QStringLiteral("_Smith.txt")))
        << ui_.ProposedNames[0].toStdString();
    // Nothing has been saved yet, so there is no folder to propose and the name stands alone.
    EXPECT_FALSE(ui_.ProposedNames[0].contains(QLatin1Char('/')));
    Viewer().cmdSaveOutputClick();
    EXPECT_EQ(ui_.ProposedNames[1], In_folder("first.txt"));

    Viewer().Show_case(Case_of({{1, 40, 45}}, {"Jones"}));
    Viewer().cmdSaveOutputClick();
    // A new case replaces the name but keeps the folder of the last save.
    EXPECT_TRUE(ui_.ProposedNames[2].startsWith(In_folder("")));
    EXPECT_TRUE(ui_.ProposedNames[2].endsWith(QStringLiteral("_Jones.txt")))
        << ui_.ProposedNames[2].toStdString();
}

// Save Output over a report made private keeps it private, and over a link writes the file the
// link leads to, which keeps its permissions, the link staying a link; nothing else is left in
// the folder.
TEST_F(ViewerTest, SaveOutputKeepsAPrivateReportPrivateAndFollowsALink) {
    Viewer().Append_lines({"new report"});
    const fs::path report = Folder() / "private.txt";
    std::ofstream(report) << "earlier report";
    fs::permissions(report, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(Folder() / "cases");
    std::ofstream(Folder() / "cases" / "real.txt") << "earlier report";
    // Differs from the private file's mode by the group's read right, so giving every saved file
    // one fixed mode would fail one of the two checks.
    const fs::perms group = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(Folder() / "cases" / "real.txt", group);
    // The target is relative to the link's own folder. read_symlink returns it as stored, so the
    // later comparison also notices a link that was removed and made again with another target.
    fs::create_symlink("cases/real.txt", Folder() / "link.txt");
    for (const char* name : {"private.txt", "link.txt"}) {
        ui_.ChosenName = In_folder(name);
        Viewer().cmdSaveOutputClick();
    }
    EXPECT_TRUE(ui_.Errors.empty());
    EXPECT_EQ(Read_bytes(report), "new report");
    EXPECT_EQ(fs::status(report).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(Folder() / "link.txt"));
    EXPECT_EQ(fs::read_symlink(Folder() / "link.txt"), "cases/real.txt");
    EXPECT_EQ(Read_bytes(Folder() / "cases" / "real.txt"), "new report");
    EXPECT_EQ(fs::status(Folder() / "cases" / "real.txt").permissions(), group);
    // The three entries are private.txt, link.txt and cases. A temporary file left behind by a
    // save would raise this count or the one for cases.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder() / "cases"), fs::directory_iterator()),
              1);
}

TEST_F(ViewerTest, LongLinesAreSavedWithoutTheScreensWrapping) {
    const std::string longLine(300, 'x');
    // Wrapping on the screen adds lines to the layout but no line breaks to the document, so the
    // 300 characters must come out as one line.
    Viewer().Append_lines({longLine, "end"});
    ui_.ChosenName = In_folder("long.txt");
    Viewer().cmdSaveOutputClick();
    EXPECT_EQ(Read_bytes(Folder() / "long.txt"), longLine + "\r\nend");
}

TEST_F(ViewerTest, CancellingTheDialogWritesNothing) {
    Viewer().Append_lines({"text"});
    // An empty ChosenName is how ui_ plays a cancelled dialog.
    ui_.ChosenName.reset();
    Viewer().cmdSaveOutputClick();
    // The whole folder is checked, so a file created early and left empty would be noticed too.
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_TRUE(ui_.Errors.empty());
}

TEST_F(ViewerTest, ClearResultsThenSaveWritesAnEmptyFile) {
    Viewer().Append_lines({"", "TITLE"});
    Viewer().cmdClearResultsClick();
    EXPECT_FALSE(Viewer().Has_lines());
    ui_.ChosenName = In_folder("empty.txt");
    Viewer().cmdSaveOutputClick();
    EXPECT_TRUE(fs::exists(Folder() / "empty.txt"));
    // A cleared document still has one empty line. It is written as no bytes at all, not as a lone
    // line break.
    EXPECT_EQ(fs::file_size(Folder() / "empty.txt"), 0u);
}

TEST_F(ViewerTest, SaveAndExportNameTheFileTheyCannotWrite) {
    Viewer().Append_lines({"kept"});
    // A folder already bearing the chosen name makes the write fail whatever rights the user
    // running the tests has.
    fs::create_directory(Folder() / "taken");
    ui_.ChosenName = In_folder("taken");
    Viewer().cmdSaveOutputClick();
    Viewer().ExportPdfClick();
    ASSERT_EQ(ui_.Errors.size(), 2u);
    for (const auto& error : ui_.Errors) {
        EXPECT_TRUE(error.Text.contains(In_folder("taken"))) << error.Text.toStdString();
    }
    // The failed writes must neither remove nor replace what stood in their way.
    EXPECT_TRUE(fs::is_directory(Folder() / "taken"));
    EXPECT_EQ(Viewer().Results()->toPlainText(), QStringLiteral("kept"));
}

TEST_F(ViewerTest, AFileThatCannotBeWrittenIsReportedAndTheTextKept) {
    Viewer().Append_lines({"kept"});
    std::ofstream(Folder() / "plain-file") << "x";
    // The path runs through an ordinary file as if it were a folder, so the file cannot be
    // created, even by a user with full rights.
    ui_.ChosenName = In_folder("plain-file") + QStringLiteral("/results.txt");
    Viewer().cmdSaveOutputClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_EQ(ui_.Errors[0].Title, Application_title());
    EXPECT_TRUE(ui_.Errors[0].Text.endsWith(QLatin1Char('.')));
    EXPECT_EQ(Viewer().Results()->toPlainText(), QStringLiteral("kept"));
}

// A copy keeps the report's columns: the plain text, and HTML that a word processor shows in a
// fixed-pitch font with every blank kept and the report's own characters escaped.
TEST_F(ViewerTest, CopyPutsPlainTextAndAMonospacePreBlockOnTheClipboard) {
    Viewer().Append_lines({" Measure     Test  Retest", " Story <i>   30    35 & more", ""});
    // Positions count characters from 0, a line break being one of them. In the second case 13 is
    // the T of "Test", the first line's break is at 25, and 37 lies just after the blank behind
    // "<i>", which makes 24 characters over two lines.
    const struct {
        int From;
        int To;  // -1: to the end
        QString Plain;
    } cases[] = {
        {0, -1, QStringLiteral(" Measure     Test  Retest\n Story <i>   30    35 & more\n")},
        {13, 37, QStringLiteral("Test  Retest\n Story <i> ")},
    };
    for (const auto& c : cases) {
        QTextCursor cursor(Viewer().Results()->document());
        cursor.setPosition(c.From);
        if (c.To < 0) {
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(c.To, QTextCursor::KeepAnchor);
        }
        // copy() works on the widget's own cursor. The one built above only shares the document,
        // so its selection has to be handed over first.
        Viewer().Results()->setTextCursor(cursor);
        Viewer().Results()->copy();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // Qt marks a break inside a selection with its own paragraph separator; the clipboard must
        // hold an ordinary newline instead.
        EXPECT_EQ(data->text(), c.Plain);
        ASSERT_TRUE(data->hasHtml());
        EXPECT_EQ(data->html(),
                  QStringLiteral("<meta charset=\"utf-8\"><pre style=\"font-family: monospace\">") +
                      c.Plain.toHtmlEscaped() + QStringLiteral("</pre>"));
        // Both selections include this piece, so the check fits each round of the loop.
        EXPECT_TRUE(data->html().contains(QStringLiteral(" Story &lt;i&gt; ")));
    }
}

// Unsaved means changed since the last Save Output or PDF export; an empty text is never unsaved.
TEST_F(ViewerTest, KnowsWhetherItsTextIsSaved) {
    QSignalSpy changes(&Viewer(), &TfrmTemplateResults::Text_state_changed);
    EXPECT_FALSE(Viewer().Has_unsaved_lines());
    Viewer().Append_lines({"report"});
    EXPECT_TRUE(Viewer().Has_unsaved_lines());
    // How many signals one append sends is left open; the owner only needs to hear of the change.
    EXPECT_GT(changes.count(), 0);

    ui_.ChosenName = In_folder("results.txt");
    Viewer().cmdSaveOutputClick();
    EXPECT_FALSE(Viewer().Has_unsaved_lines());
    EXPECT_TRUE(Viewer().Has_lines());

    // This edit goes straight to the document, as typing does, and calls no method of the viewer,
    // which must notice it all the same.
    QTextCursor(Viewer().Results()->document()).insertText(QStringLiteral("typed "));
    EXPECT_TRUE(Viewer().Has_unsaved_lines());
    ui_.ChosenName = In_folder("results.pdf");
    Viewer().ExportPdfClick();
    EXPECT_TRUE(ui_.Errors.empty());
    EXPECT_FALSE(Viewer().Has_unsaved_lines());

    Viewer().Append_lines({"more"});
    ui_.ChosenName.reset();  // the dialog cancelled
    Viewer().cmdSaveOutputClick();
    EXPECT_TRUE(Viewer().Has_unsaved_lines());
    Viewer().cmdClearResultsClick();
    EXPECT_FALSE(Viewer().Has_unsaved_lines());
    EXPECT_FALSE(Viewer().Has_lines());
}

// Ctrl+Shift+E: the one-page summary of the latest case, as a PDF; none once the report is
// cleared.
TEST_F(ViewerTest, ExportsTheCaseSummaryOfTheLatestCompute) {
    // Without a case there is nothing to sum up, so a warning comes before any file dialog opens.
    Viewer().ExportCaseSummaryClick();
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    EXPECT_TRUE(ui_.ExportDialogs.empty());

    Viewer().Show_case(Case_of({{3, 30, 35}}, {"Case 17"}));
    const QList<QAction*> actions =
        Viewer().findChildren<QAction*>(QStringLiteral("ExportCaseSummary"));
    // Qt treats a shortcut shared by two enabled actions as ambiguous and triggers neither, so
    // there must be a single action to carry it.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    ui_.ChosenName = In_folder("summary.pdf");
    // trigger() does nothing on a disabled action, so this step also depends on Show_case having
    // enabled it.
    actions[0]->trigger();
    EXPECT_TRUE(ui_.Errors.empty());
    ASSERT_EQ(ui_.ExportDialogs.size(), 1u);
    EXPECT_EQ(ui_.ExportDialogs[0].Proposed, QStringLiteral("case-summary.pdf"));
    EXPECT_EQ(Read_bytes(Folder() / "summary.pdf").substr(0, 5), "%PDF-");

    Viewer().cmdClearResultsClick();
    // The pointer taken earlier still refers to the same action, so this shows the clearing itself
    // switched it off.
    EXPECT_FALSE(actions[0]->isEnabled());
}

// Print Case Summary goes through the print dialog; cancelled, nothing is printed.
TEST_F(ViewerTest, PrintsTheCaseSummaryOnThePrinterOfTheDialog) {
    Viewer().Show_case(Case_of({{3, 30, 35}}, {"Case 17"}));
    Viewer().PrintCaseSummaryClick();  // no PdfPath: the dialog is cancelled
    EXPECT_EQ(ui_.PrintDialogs, 1);
    EXPECT_TRUE(ui_.Errors.empty());

    // With a path set, the print dialog counts as accepted and the printer writes a PDF there,
    // which lets the test read back what was printed.
    ui_.PdfPath = In_folder("printed.pdf");
    Viewer().PrintCaseSummaryClick();
    EXPECT_EQ(ui_.PrintDialogs, 2);
    EXPECT_TRUE(ui_.Errors.empty());
    const std::vector<PdfPage> pages = Read_pdf(*ui_.PdfPath);
    ASSERT_EQ(pages.size(), 1u);
    QStringList lines;
    for (const PdfLine& line : pages[0].Lines) lines << line.Texts().join(QLatin1Char(' '));
    // The reader groups the name's columns and the statistics' columns into lines of their own.
    for (const QString& expected : {QStringLiteral("Story Immediate 30 35"),
                                    QStringLiteral("44 41 to 46 26.08 19.45 to 33.41"),
                                    QStringLiteral("T score for change")}) {
        // contains() on a list compares whole lines, so extra or missing text within a line fails
        // the check. The joined lines are printed to show what was read instead.
        EXPECT_TRUE(lines.contains(expected)) << lines.join(QLatin1Char('|')).toStdString();
    }
}

}  // namespace
}  // namespace norav::tests
