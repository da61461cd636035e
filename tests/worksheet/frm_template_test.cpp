/*
 * Drives the worksheet window by typed keys, clicks and direct calls of its handlers, then checks
 * the controls, the saved data file, the boxes recorded in ui_ and the computed cases in Cases.
 * The usual path is to fill score fields, run Compute, and see either a warning or error with no
 * new case, or a saved file and one case more. Report turns the latest case into text lines, so
 * that entries can be followed to the printed row. Tests that send keys to the application's focus
 * widget first activate the window and wait for it, because there is no such widget before that.
 */
#include "worksheet/frm_template.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "outcome/method_description.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/program_texts.hpp"
#include "support/temp_folder.hpp"
#include "ui/application_title.hpp"
#include "ui/command_button.hpp"
#include "worksheet/notes_memo.hpp"
#include "worksheet/score_field.hpp"
#include "worksheet_fixture.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

using tests::Read_bytes;

// Reads up to the first zero byte, so ProgramTitle must end in one.
QString Title() { return QString::fromLatin1(ProgramTitle.data()); }

class WorksheetTest : public WorksheetFixture {
  protected:
    // Tests that start the worksheet in another folder build the path from that folder instead.
    fs::path Saved_file() const { return Folder() / std::string(DataFileName); }
    // The report of the latest case handed over, as a viewer without lines would show it.
    QStringList Report() const {
        // With no case handed over the list stays empty, and value(n) on it gives an empty string
        // instead of reading past the end.
        QStringList lines;
        if (!Cases.empty()) {
            for (const std::string& line : Report_lines(Cases.back(), false)) {
                lines << QString::fromStdString(line);
            }
        }
        return lines;
    }
    // Sends one key event for each character straight to the field, so its key handling runs as it
    // would for a user; setText would bypass that. The field needs no focus for it.
    void Type(QWidget* field, const char* text) const {
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
};

// The line of Story Immediate for a test score of 30 and a retest score of 35.
const QString StoryImmediate30And35 = QStringLiteral(
    " Story Immediate             30        35         44  ( 41 to  46 )         26.08  "
    "(19.45 to 33.41)");

TEST_F(WorksheetTest, HasItsFixedSizeControlsAndNames) {
    EXPECT_EQ(Worksheet().size(), QSize(792, 573));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(Worksheet().minimumSize(), Worksheet().maximumSize());
    EXPECT_FALSE(Worksheet().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Worksheet().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(Worksheet().windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // geometry() is measured from the parent widget's corner, so a control that stands in a panel
    // has its place within the panel here, not within the window.
    const struct {
        const char* name;
        QRect place;
    } controls[] = {
        {"DescripFld", {12, 7, 768, 94}},        {"memoComments", {112, 110, 666, 25}},
        {"Panel1", {12, 143, 768, 346}},         {"txtInput1", {424, 64, 56, 24}},
        {"Edit7", {544, 304, 56, 24}},           {"cmdCompute", {28, 506, 165, 37}},
        {"btnclearData", {220, 506, 161, 37}},   {"ExitBtn", {603, 506, 161, 37}},
        {"btnViewResults", {411, 506, 161, 37}}, {"btnNewCase", {624, 40, 128, 30}},
        {"btnHelp", {624, 256, 128, 30}},        {"btnAbout", {624, 296, 128, 30}},
    };
    for (const auto& c : controls) {
        auto* control = Worksheet().findChild<QWidget*>(QString::fromLatin1(c.name));
        // ASSERT ends the test here, before the null pointer would be used in the next line.
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.place) << c.name;
    }
    // The captions keep their characters; the mnemonic only marks a letter, and the accessible
    // name is the caption's words.
    const struct {
        const char* name;
        const char* caption;
        // The text with & before the mnemonic letter, which need not be the first: "E&xit" answers
        // to Alt+X, "Clear &Data " to Alt+D.
        const char* shown;
        const char* key;
    } buttons[] = {{"cmdCompute", "Compute", "&Compute", "Alt+C"},
                   {"btnclearData", "Clear Data ", "Clear &Data ", "Alt+D"},
                   {"btnViewResults", "View Results", "&View Results", "Alt+V"},
                   {"ExitBtn", "Exit", "E&xit", "Alt+X"},
                   {"btnNewCase", "New Case", "&New Case", "Alt+N"},
                   {"btnHelp", "Help", "&Help", "Alt+H"},
                   {"btnAbout", "About", "&About", "Alt+A"}};
    for (const auto& b : buttons) {
        auto* button = Worksheet().findChild<CommandButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->Caption(), QString::fromLatin1(b.caption)) << b.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.shown)) << b.name;
        // The caption "Clear Data " keeps its trailing blank on the button, but the accessible
        // name is "Clear Data" without it.
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(b.caption).trimmed()) << b.name;
        EXPECT_EQ(QKeySequence::mnemonic(button->text()).toString(), QString::fromLatin1(b.key))
            << b.name;
    }
    EXPECT_EQ(Worksheet().findChild<QLabel*>("Label7")->text(),
              QStringLiteral("Speed of Information Processing adjusted score :"));
    EXPECT_EQ(Worksheet().findChild<QLabel*>("lblComments")->text(),
              QStringLiteral("User's Notes:"));
    EXPECT_TRUE(Worksheet().findChild<QLabel*>("lblComments")->font().bold());
    // pixelSize() gives -1 for a font sized in points, so these checks also hold that the sizes
    // are set in pixels.
    EXPECT_EQ(Worksheet().font().pixelSize(), 13);
    EXPECT_EQ(Worksheet().Notes()->font().pixelSize(), 12);
    // QFontInfo tells about the font the system really found, where QFont would tell only what was
    // asked for.
    EXPECT_TRUE(QFontInfo(Worksheet().Notes()->font()).fixedPitch());
}

TEST_F(WorksheetTest, HidesTheAgeRowAndShowsTheSevenMeasureRows) {
    for (int row = 1; row <= 7; ++row) {
        EXPECT_TRUE(Worksheet().Test_field(row)->isVisible()) << row;
        EXPECT_TRUE(Worksheet().Retest_field(row)->isVisible()) << row;
    }
    // Row 8 has a field, but a hidden one. isVisible() is also false for everything in a window
    // that is not shown; the rows found visible above rule that out as the cause.
    EXPECT_FALSE(Worksheet().Test_field(8)->isVisible());
    EXPECT_FALSE(Worksheet().findChild<QLabel*>("Label8")->isVisible());
}

TEST_F(WorksheetTest, DescribesTheMethodWithAScrollBar) {
    const auto* description = Worksheet().findChild<QPlainTextEdit*>("DescripFld");
    EXPECT_TRUE(description->isReadOnly());
    // Guards the comparison below, which two empty texts would pass as well.
    EXPECT_GT(description->toPlainText().size(), 3000);
    // The engine's description, as the browser page shows it too.
    EXPECT_EQ(description->toPlainText().toStdString(), Method_description_text());
    EXPECT_EQ(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Tab has to pass the description by; the tab order test does not list it either.
    EXPECT_FALSE(description->focusPolicy() & Qt::TabFocus);
}

TEST_F(WorksheetTest, EveryControlHasAnAccessibleName) {
    // The search goes down through all levels, so a control added later inside a panel is checked
    // too, as long as it has an object name.
    for (const QWidget* control : Worksheet().findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
            continue;  // Qt's own parts of scroll areas
        }
        EXPECT_FALSE(control->accessibleName().isEmpty()) << name.toStdString();
    }
}

TEST_F(WorksheetTest, TabGoesThroughTestFieldsRetestFieldsNotesAndButtons) {
    // The list ends with the field it began with: 22 names, reached by 21 presses of Tab. Before
    // any Compute btnViewResults is not a stop, so Tab goes from btnclearData straight to ExitBtn.
    QStringList expected;
    for (int row = 1; row <= 7; ++row) {
        expected << QStringLiteral("txtInput%1").arg(row);
    }
    for (int row = 1; row <= 7; ++row) {
        expected << QStringLiteral("Edit%1").arg(row);
    }
    // Reading order after the notes: the score panel's buttons at its right, then the command
    // row, and from its end back to the first field.
    expected << "memoComments"
             << "btnNewCase"
             << "btnHelp"
             << "btnAbout"
             << "cmdCompute"
             << "btnclearData"
             << "ExitBtn"
             << "txtInput1";
    QApplication::setActiveWindow(&Worksheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    Worksheet().Test_field(1)->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // The focus widget is asked for anew each time, since the key must go to the control that
        // the previous Tab reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(WorksheetTest, AFailedCheckWarnsFocusesTheFieldAndLeavesTheFileAlone) {
    // Known content put there beforehand shows that a refused Compute neither overwrites nor
    // deletes the file of an earlier one.
    std::ofstream(Saved_file(), std::ios::binary) << "previous";
    Type(Worksheet().Test_field(1), "12");
    Type(Worksheet().Retest_field(1), "-5");
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    // The typed -5 comes back as a number with three places, -5.000. The text names the measure
    // but not whether the test or the retest score is wrong; the focus, checked next, shows that.
    EXPECT_EQ(ui_.Warnings[0],
              QStringLiteral("INPUT ERROR\r(  Figure Immediate Recall raw score :  -5.000  )\r"
                             "The valid range for NORAV Figure scores is 0 to 80  "));
    // The window's own focusWidget() works without an active window, unlike
    // QApplication::focusWidget(), so this test need not wait for activation.
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Retest_field(1));
    EXPECT_EQ(Read_bytes(Saved_file()), "previous");
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_TRUE(Cases.empty());
}

TEST_F(WorksheetTest, ATextThatIsNotANumberIsQuotedInTheWarning) {
    // The field lets these characters through one by one; that they make no number comes out at
    // Compute, which then quotes the text as typed.
    Type(Worksheet().Test_field(3), "1.2.3");
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    EXPECT_EQ(ui_.Warnings[0],
              QStringLiteral("INPUT ERROR\r(  Story Immediate Recall raw score :  1.2.3  )\r\r"
                             "Enter numeric data only."));
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Test_field(3));
    EXPECT_FALSE(fs::exists(Saved_file()));
    EXPECT_TRUE(Cases.empty());
}

// A text dropped on a field is not cut until a key is released in it, so Compute may get
// thousands of places after the point: a value in range is taken, not an arithmetic error.
TEST_F(WorksheetTest, ADroppedTextOfThousandsOfPlacesIsTakenAtItsValue) {
    ScoreField* field = Worksheet().Test_field(3);
    QMimeData dropped;
    dropped.setText(QStringLiteral("0.") + QString(5000, QLatin1Char('0')));
    const QPoint at = field->rect().center();
    // Qt passes a drop on to the widget that accepted the drag before it, so the enter event has
    // to be sent first.
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    // 2 characters of "0." and 5000 zeros. Without this check a drop that was refused or cut would
    // let the test go on without the long text it is about.
    ASSERT_EQ(field->text().size(), 5002);
    Type(Worksheet().Retest_field(3), "35");
    Worksheet().cmdComputeClick();
    // The streamed text is evaluated only when the assertion fails, that is when Errors has a
    // first element to read.
    ASSERT_TRUE(ui_.Errors.empty()) << ui_.Errors[0].Text.toStdString();
    EXPECT_TRUE(ui_.Warnings.empty());
    ASSERT_EQ(Cases.size(), 1u);
    // A score of zero is not a missing one. The score arrays use the row numbers of the fields, so
    // index 3 is the third row.
    EXPECT_FALSE(Cases[0].Scores.TestMissing[3]);
    EXPECT_EQ(Cases[0].Scores.Test[3], 0.0);
}

TEST_F(WorksheetTest, AGoodComputeSavesTheFileAndHandsOverTheCase) {
    Type(Worksheet().Test_field(3), "30");
    Type(Worksheet().Retest_field(3), "35");
    Type(Worksheet().Retest_field(4), "20");  // Story Delayed stays missing
    Worksheet().cmdComputeClick();
    ASSERT_TRUE(ui_.Errors.empty()) << ui_.Errors[0].Text.toStdString();
    EXPECT_TRUE(ui_.Warnings.empty());

    // The file holds the 30 after two blanks, one for each empty row above it, and is filled with
    // blanks to ten characters. The retest scores 35 and 20 do not appear in it.
    EXPECT_EQ(Read_bytes(Saved_file()), "  30      ");
    ASSERT_EQ(Cases.size(), 1u);
    EXPECT_TRUE(Cases[0].Scores.TestMissing[4]);
    EXPECT_FALSE(Cases[0].Scores.RetestMissing[4]);
    EXPECT_EQ(Cases[0].Scores.Retest[4], 20);
    const QStringList report = Report();
    EXPECT_EQ(report.value(0), QString());
    EXPECT_EQ(report.value(1), Title());
    EXPECT_TRUE(report.contains(StoryImmediate30And35));
    // One missing score turns the whole row into dashes: the retest score of 20 is kept in the
    // case but not printed.
    EXPECT_TRUE(report.contains(QStringLiteral(
        " Story Delayed               --        --         --    --     --             --     --"
        "       --")));
    // The entries stay on the worksheet.
    EXPECT_EQ(Worksheet().Test_field(3)->text(), QStringLiteral("30"));
}

TEST_F(WorksheetTest, ComputeCopiesTheNotesAsTheMemoShowsThem) {
    Worksheet().Notes()->setPlainText(QStringLiteral("Case 17\nRetested after surgery"));
    // No score has been typed: a worksheet with notes alone is computed too and gives a case.
    Worksheet().cmdComputeClick();
    const QStringList report = Report();
    const qsizetype first = report.indexOf(QStringLiteral(" User's Notes: Case 17"));
    ASSERT_GE(first, 0);
    // The second line is indented by 15 blanks, the length of " User's Notes: ", so it starts
    // under the first line's text. The line after the notes is a single blank, not an empty
    // string.
    EXPECT_EQ(report.value(first + 1), QString(15, ' ') + QStringLiteral("Retested after surgery"));
    EXPECT_EQ(report.value(first + 2), QStringLiteral(" "));
}

TEST_F(WorksheetTest, AltCRunsCompute) {
    Type(Worksheet().Test_field(3), "30");
    QApplication::setActiveWindow(&Worksheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    // The key goes to the window, not to the button; Qt matches mnemonics only in an active
    // window, hence the wait above.
    QTest::keyClick(&Worksheet(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(Cases.size(), 1u);
}

// Alt with a command's letter presses it at once from anywhere, and the focus stays in the field;
// F1 asks for Help as the Help button does.
TEST_F(WorksheetTest, MnemonicsAndF1PressTheirButtons) {
    QSignalSpy help(&Worksheet(), &TfrmTemplate::Help_requested);
    QSignalSpy about(&Worksheet(), &TfrmTemplate::About_requested);
    QApplication::setActiveWindow(&Worksheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    Worksheet().Test_field(1)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // F1 and Alt+H count one each.
    EXPECT_EQ(help.count(), 2);
    EXPECT_EQ(about.count(), 1);
    Type(Worksheet().Test_field(1), "12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(Worksheet().Test_field(1)->text().isEmpty());  // Clear Data
    Type(Worksheet().Test_field(3), "30");
    Worksheet().Test_field(3)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(Cases.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), Worksheet().Test_field(3));
}

// Enter in a score field moves on as Tab does, the keypad's Enter too; it never presses Compute.
TEST_F(WorksheetTest, EnterInAScoreFieldMovesToTheNextField) {
    QApplication::setActiveWindow(&Worksheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    const struct {
        ScoreField* from;
        const char* to;
        // The keypad modifier also selects the key: Qt reports the keypad's Enter as Key_Enter and
        // the main one as Key_Return. The rows take in the crossings from the last test field to
        // the first retest field and from there to the notes.
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Worksheet().Test_field(1), "txtInput2", Qt::NoModifier},
                 {Worksheet().Test_field(4), "txtInput5", Qt::KeypadModifier},
                 {Worksheet().Test_field(7), "Edit1", Qt::NoModifier},
                 {Worksheet().Retest_field(6), "Edit7", Qt::KeypadModifier},
                 {Worksheet().Retest_field(7), "memoComments", Qt::NoModifier}};
    for (const auto& c : cases) {
        c.from->setFocus();
        Type(c.from, "12");
        QTest::keyClick(c.from, c.modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return,
                        c.modifiers);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.to))
            << c.from->objectName().toStdString();
        // Enter moves the focus and must leave the typed score as it was.
        EXPECT_EQ(c.from->text(), QStringLiteral("12"));
    }
    EXPECT_TRUE(Cases.empty());
    EXPECT_TRUE(ui_.Warnings.empty());
}

// The line under the notes counts them as the limit does and says when typing or a paste met the
// limit; the notes grown to their full height cover no other control, nor does the count.
TEST_F(WorksheetTest, TheNotesCountAndCutAndTheirGrownHeightCoverNothing) {
    QApplication::setActiveWindow(&Worksheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    NotesMemo* notes = Worksheet().Notes();
    QLabel* count = Worksheet().Notes_count();
    EXPECT_EQ(count->text(), QStringLiteral("0 of 250 characters (a line break counts as two)"));
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Case 17, retested in March"));
    EXPECT_EQ(count->text(), QStringLiteral("26 of 250 characters (a line break counts as two)"));

    // The notes hold 26 characters, so 250 - 26 = 224 of the 280 pasted fit and 56 do not.
    QApplication::clipboard()->setText(QString(280, QLatin1Char('x')));
    notes->paste();
    EXPECT_EQ(
        count->text(),
        QStringLiteral("250 of 250 characters (a line break counts as two); 56 more did not fit"));
    // The number that did not fit belongs to the latest edit alone: 1 for this key, not 57 with
    // the paste. The Backspace below then makes room and the remark goes away.
    QTest::keyClicks(notes, QStringLiteral("y"));
    EXPECT_EQ(
        count->text(),
        QStringLiteral("250 of 250 characters (a line break counts as two); 1 more did not fit"));
    QTest::keyClick(notes, Qt::Key_Backspace);
    EXPECT_EQ(count->text(), QStringLiteral("249 of 250 characters (a line break counts as two)"));
    EXPECT_EQ(count->accessibleName(), count->text());

    ASSERT_EQ(notes->height(), NotesMemo::ExpandedHeight);
    // Controls have different parents, so their rectangles can be compared only after mapping them
    // to the window.
    const auto in_window = [this](const QWidget* w) {
        return QRect(w->mapTo(&Worksheet(), QPoint(0, 0)), w->size());
    };
    const QRect grown = in_window(notes);
    const QRect countPlace = in_window(count);
    // QRect::bottom() is the last row of pixels inside, top + height - 1, so a greater top means
    // that the two share no row.
    EXPECT_GT(countPlace.top(), grown.bottom());
    for (const QWidget* control : Worksheet().findChildren<QWidget*>()) {
        if (!control->isVisible() || control == notes || control == count ||
            notes->isAncestorOf(control) || qobject_cast<const QFrame*>(control) != nullptr) {
            continue;  // the notes' own parts, and the panels they stand on
        }
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(in_window(control).intersects(grown));
        EXPECT_FALSE(in_window(control).intersects(countPlace));
    }
    // Back to one line's height, the count follows.
    Worksheet().Test_field(1)->setFocus();
    EXPECT_EQ(notes->height(), NotesMemo::CollapsedHeight);
    // More than bottom + 2 leaves at least two free rows of pixels between the notes and the
    // count.
    EXPECT_GT(in_window(count).top(), in_window(notes).bottom() + 2);
    // By the places checked in the first test the notes end at 110 + 25 - 1 = 134 and Panel1
    // starts at 143; the count stands below the panel's upper edge, not in the gap between.
    EXPECT_GT(in_window(count).top(), Worksheet().findChild<QWidget*>("Panel1")->y());
}

TEST_F(WorksheetTest, EnterOnTheFocusedButtonPressesIt) {
    auto* compute = Worksheet().findChild<QPushButton*>("cmdCompute");
    compute->setFocus();
    // Qt's push buttons answer to Space, but to Enter only when they are default or auto-default,
    // so a change of those properties would show here.
    QTest::keyClick(compute, Qt::Key_Return);
    EXPECT_EQ(Cases.size(), 1u);
}

// The owner shows the case in the viewer from within Compute: what fails there ends Compute with
// the error box, as any failure of Compute does, and never reaches the event loop.
TEST_F(WorksheetTest, AFailureWhereTheCaseIsShownEndsComputeWithAnErrorBox) {
    Worksheet().Set_case_computed(
        [](const ComputedCase&) { throw std::invalid_argument("Number is not finite"); });
    Type(Worksheet().Test_field(3), "30");
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_EQ(ui_.Errors[0].Title, Application_title());
    // The exception's text has no full stop; the box adds one.
    EXPECT_EQ(ui_.Errors[0].Text, QStringLiteral("Number is not finite."));
    EXPECT_TRUE(Worksheet().isVisible());
    EXPECT_EQ(Worksheet().Test_field(3)->text(), QStringLiteral("30"));
}

TEST_F(WorksheetTest, AProgramFolderThatCannotBeWrittenEndsComputeWithAnErrorBox) {
    // A plain file where a parent folder is needed makes the path impossible for any user, whereas
    // a folder without write permission would not stop root.
    const fs::path plainFile = Folder() / "plain-file";
    std::ofstream(plainFile) << "x";
    Start(plainFile / "program");
    Type(Worksheet().Test_field(1), "40");
    Worksheet().Notes()->setPlainText(QStringLiteral("Case 3"));
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_EQ(ui_.Errors[0].Title, Application_title());
    EXPECT_TRUE(ui_.Errors[0].Text.contains(QStringLiteral("NORAV_Zorevudo.txt")));
    EXPECT_TRUE(ui_.Errors[0].Text.endsWith(QLatin1Char('.')));
    EXPECT_TRUE(Worksheet().isVisible());
    // Compute hands over a case only when its file could be saved, so the viewer never shows one
    // that failed here.
    EXPECT_TRUE(Cases.empty());
    EXPECT_EQ(Worksheet().Test_field(1)->text(), QStringLiteral("40"));
    EXPECT_EQ(Worksheet().Notes()->toPlainText(), QStringLiteral("Case 3"));
}

// The program folder removed while the program runs: Compute makes it again; a file put in its
// place ends Compute with a box that names the folder and why it cannot be made.
TEST_F(WorksheetTest, ComputeMakesTheProgramFolderOrSaysWhyItCannot) {
    const fs::path program = Folder() / "program";
    Start(program);
    Type(Worksheet().Test_field(1), "40");
    // Start does not make the folder, so the one found after Compute was made by Compute.
    ASSERT_FALSE(fs::exists(program));
    Worksheet().cmdComputeClick();
    EXPECT_TRUE(ui_.Errors.empty());
    ASSERT_EQ(Cases.size(), 1u);
    EXPECT_EQ(Read_bytes(program / std::string(DataFileName)), "40        ");

    // The worksheet is not started again: it keeps the path and the entry of 40 while a plain file
    // takes the folder's place.
    fs::remove_all(program);
    std::ofstream(program) << "x";
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_EQ(ui_.Errors[0].Text, QStringLiteral("Cannot create folder %1 for file "
                                                 "NORAV_Zorevudo.txt: Not a directory.")
                                      .arg(QString::fromStdString(program.string())));
    // Still the one case of the first Compute.
    EXPECT_EQ(Cases.size(), 1u);
}

TEST_F(WorksheetTest, ClearDataEmptiesTestFieldsAndNotesAndDeletesTheFile) {
    Type(Worksheet().Test_field(2), "20");
    Type(Worksheet().Retest_field(2), "30");
    Worksheet().Notes()->setPlainText(QStringLiteral("Case 9"));
    Worksheet().cmdComputeClick();
    ASSERT_TRUE(fs::exists(Saved_file()));
    ASSERT_EQ(Cases.size(), 1u);
    // The focus is put elsewhere first, so finding it in the first test field afterwards proves
    // that Clear Data moved it.
    Worksheet().Retest_field(5)->setFocus();

    Worksheet().btnclearDataClick();
    EXPECT_TRUE(Worksheet().Test_field(2)->text().isEmpty());
    EXPECT_TRUE(Worksheet().Notes()->toPlainText().isEmpty());
    // Clear Data keeps the retest scores, which sets it apart from New Case.
    EXPECT_EQ(Worksheet().Retest_field(2)->text(), QStringLiteral("30"));
    EXPECT_FALSE(fs::exists(Saved_file()));
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Test_field(1));
    EXPECT_EQ(Cases.size(), 1u);

    // Again, with no file left: nothing is shown.
    Worksheet().btnclearDataClick();
    EXPECT_TRUE(ui_.Errors.empty());
    EXPECT_TRUE(ui_.Warnings.empty());
}

// New Case empties what Clear Data does and the retest scores too; Ctrl+N presses it. Clear
// Data says on its tooltip what it keeps.
TEST_F(WorksheetTest, NewCaseEmptiesEveryScoreAndTheNotes) {
    const struct {
        const char* how;
        // The lambdas capture nothing, so they convert to plain function pointers; the window is
        // passed in as an argument.
        void (*press)(TfrmTemplate&);
    } ways[] = {
        {"button", [](TfrmTemplate& w) { w.findChild<QPushButton*>("btnNewCase")->click(); }},
        {"Ctrl+N",
         [](TfrmTemplate& w) {
             QTest::keyClick(w.Retest_field(2), Qt::Key_N, Qt::ControlModifier);
         }},
    };
    QApplication::setActiveWindow(&Worksheet());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    // Each press tells the owner, which empties the results viewer.
    const QSignalSpy started(&Worksheet(), &TfrmTemplate::New_case_started);
    for (const auto& way : ways) {
        for (int row = 1; row <= 7; ++row) {
            // Row n gets 10 + n and 20 + n, so no field is empty before the press: 11 to 17 for
            // the test, 21 to 27 for the retest.
            Worksheet().Test_field(row)->setText(QString::number(10 + row));
            Worksheet().Retest_field(row)->setText(QString::number(20 + row));
        }
        Worksheet().Notes()->setPlainText(QStringLiteral("Case 12"));
        // Saves without going through Compute, so that there is a file for New Case to delete.
        Worksheet().SaveCurrentData();
        ASSERT_TRUE(fs::exists(Saved_file())) << way.how;
        Worksheet().Retest_field(2)->setFocus();

        way.press(Worksheet());
        // Row 8, the hidden one, must be empty too, though the loop above does not fill it.
        for (int row = 1; row <= 8; ++row) {
            EXPECT_TRUE(Worksheet().Test_field(row)->text().isEmpty()) << way.how << row;
        }
        for (int row = 1; row <= 7; ++row) {
            EXPECT_TRUE(Worksheet().Retest_field(row)->text().isEmpty()) << way.how << row;
        }
        EXPECT_TRUE(Worksheet().Notes()->toPlainText().isEmpty()) << way.how;
        EXPECT_FALSE(fs::exists(Saved_file())) << way.how;
        EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Test_field(1)) << way.how;
    }
    EXPECT_EQ(started.count(), 2);
    // New Case empties the worksheet at once, without asking first.
    EXPECT_TRUE(ui_.Questions.empty());
    EXPECT_TRUE(Worksheet()
                    .findChild<QPushButton*>("btnclearData")
                    ->toolTip()
                    .contains(QStringLiteral("keeps the retest scores")));
}

TEST_F(WorksheetTest, AnEmptyFolderNamedLikeTheFileIsNeverRemoved) {
    // Compute cannot put its file there and says where; Clear Data leaves the folder alone.
    ASSERT_TRUE(fs::create_directory(Saved_file()));
    Type(Worksheet().Test_field(1), "40");
    Worksheet().cmdComputeClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_TRUE(ui_.Errors[0].Text.contains(QString::fromStdString(Saved_file().string())));
    EXPECT_TRUE(fs::is_directory(Saved_file()));
    EXPECT_TRUE(Cases.empty());

    Worksheet().btnclearDataClick();
    EXPECT_TRUE(fs::is_directory(Saved_file()));
    // The one error is still that of Compute; Clear Data passes over the folder without a box.
    EXPECT_EQ(ui_.Errors.size(), 1u);
}

}  // namespace
}  // namespace norav::tests
