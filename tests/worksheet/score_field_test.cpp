/*
 * Drives a ScoreField with simulated key clicks, hand-built key events and clipboard pastes, then
 * reads back its text, its selection, and the beeps and warnings recorded by the fake UI services.
 * Two rules are covered: a character that cannot belong to a number is refused with a beep and a
 * warning, and a text over six characters is cut with one beep and one warning, then selected
 * whole. The table-driven tests build a new field and a new fake for each case, so counts start
 * from zero.
 */
#include "worksheet/score_field.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include "checks/input_checks.hpp"
#include "support/fake_ui_services.hpp"

namespace norav::tests {
namespace {

// fromLatin1 gets only a pointer here and reads up to a terminating zero, so the warning constants
// must stay zero-terminated.
const QString NumericOnly = QString::fromLatin1(NumericOnlyWarning.data());
const QString TooLong = QString::fromLatin1(LengthWarning.data());

class ScoreFieldTest : public ::testing::Test {
  protected:
    // Must stay declared before field_, whose constructor takes it: members are built in this
    // order and destroyed in reverse, so the services outlive the field.
    FakeUiServices ui_;
    ScoreField field_{ui_, QStringLiteral("txtInput1"), nullptr};
};

TEST_F(ScoreFieldTest, TypingPassesOnlyTheCharactersOfANumber) {
    // Characters are judged one by one, not as a finished number, so "-.-" passes. A refusal
    // doesn't stop the typing: "1a2" loses only the "a" and gives "12" with one beep, while "x+y"
    // gives three beeps and an empty text.
    const struct {
        const char* typed;
        const char* text;
        int refused;
    } cases[] = {
        {"12.5", "12.5", 0}, {"-.-", "-.-", 0}, {"1a2", "12", 1},  {"1,5", "1.5", 0},
        {"3 4", "34", 1},    {"x+y", "", 3},    {"3,5", "3.5", 0},
    };
    for (const auto& c : cases) {
        FakeUiServices ui;
        ScoreField field(ui, QStringLiteral("Edit1"), nullptr);
        QTest::keyClicks(&field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(ui.Beeps, c.refused) << c.typed;
        ASSERT_EQ(static_cast<int>(ui.Warnings.size()), c.refused) << c.typed;
        for (const QString& warning : ui.Warnings) {
            EXPECT_EQ(warning, NumericOnly);
        }
    }
}

TEST_F(ScoreFieldTest, TheKeypadDecimalKeyTypesThePointUnderAnyLayout) {
    const struct {
        const char* layout;
        Qt::Key key;
        const char* text;
    } cases[] = {
        {"German: KP_Separator types a comma", Qt::Key_Comma, ","},
        {"German as some systems report it", Qt::Key_Period, ","},
        {"English: KP_Decimal types a point", Qt::Key_Period, "."},
    };
    for (const auto& c : cases) {
        FakeUiServices ui;
        ScoreField field(ui, QStringLiteral("Edit1"), nullptr);
        QTest::keyClicks(&field, QStringLiteral("12"));
        // Built by hand because the key code and the text it carries can disagree, as in the
        // second case, where Key_Period brings a comma. All three cases must turn "12", this key
        // and "5" into "12.5".
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::KeypadModifier, QString::fromLatin1(c.text));
        QApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::KeypadModifier,
                          QString::fromLatin1(c.text));
        QApplication::sendEvent(&field, &release);
        QTest::keyClicks(&field, QStringLiteral("5"));
        EXPECT_EQ(field.text(), QStringLiteral("12.5")) << c.layout;
        EXPECT_EQ(ui.Beeps, 0) << c.layout;
        EXPECT_TRUE(ui.Warnings.empty()) << c.layout;
    }
    // The comma of the main keyboard types the point too: a raw score has no thousands
    // separator, so typed at speed "3,5" is 3.5, not a warning that swallows the 5.
    QTest::keyClicks(&field_, QStringLiteral("3,5"));
    EXPECT_EQ(field_.text(), QStringLiteral("3.5"));
    EXPECT_EQ(ui_.Beeps, 0);
    EXPECT_TRUE(ui_.Warnings.empty());
    // With Ctrl it is a command, not a character.
    QTest::keyClick(&field_, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(field_.text(), QStringLiteral("3.5"));
}

TEST_F(ScoreFieldTest, SixCharactersRaiseNothing) {
    QTest::keyClicks(&field_, QStringLiteral("123456"));
    EXPECT_EQ(field_.text(), QStringLiteral("123456"));
    EXPECT_EQ(ui_.Beeps, 0);
    EXPECT_TRUE(ui_.Warnings.empty());
}

TEST_F(ScoreFieldTest, TheSeventhCharacterIsCutAfterABeepAndTheWarningAndTheTextSelected) {
    QTest::keyClicks(&field_, QStringLiteral("1234567"));
    EXPECT_EQ(field_.text(), QStringLiteral("123456"));
    EXPECT_EQ(ui_.Beeps, 1);
    // Stops the test here if no warning came, since the next line indexes the list.
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    EXPECT_EQ(ui_.Warnings[0], TooLong);
    EXPECT_EQ(field_.selectedText(), QStringLiteral("123456"));
    // The next key replaces the selected text.
    QTest::keyClicks(&field_, QStringLiteral("9"));
    EXPECT_EQ(field_.text(), QStringLiteral("9"));
}

// The text goes from "123" to "12" with Backspace, then Home and Delete remove the "1" and leave
// "2". None of these keys may count as a refused character.
TEST_F(ScoreFieldTest, EditingKeysPassTheFilter) {
    QTest::keyClicks(&field_, QStringLiteral("123"));
    QTest::keyClick(&field_, Qt::Key_Backspace);
    QTest::keyClick(&field_, Qt::Key_Home);
    QTest::keyClick(&field_, Qt::Key_Delete);
    EXPECT_EQ(field_.text(), QStringLiteral("2"));
    QTest::keyClick(&field_, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field_.selectedText(), QStringLiteral("2"));
    EXPECT_EQ(ui_.Beeps, 0);
    EXPECT_TRUE(ui_.Warnings.empty());
}

TEST_F(ScoreFieldTest, ALongTextThatCameWithoutTypingIsCutAtTheNextKeyRelease) {
    // Setting the text from code raises no warning, even at nine characters. End changes no text
    // itself, so the cut to "1234.5" comes from the key handling; the point counts as one of the
    // six characters.
    field_.setText(QStringLiteral("1234.5678"));
    EXPECT_TRUE(ui_.Warnings.empty());
    QTest::keyClick(&field_, Qt::Key_End);
    EXPECT_EQ(field_.text(), QStringLiteral("1234.5"));
    EXPECT_EQ(ui_.Warnings.size(), 1u);
}

TEST_F(ScoreFieldTest, AnyPasteIsCutToTheRoomLeftAtOnceAndWarnsWhenCut) {
    // One million characters, far beyond the limit. The room for a paste is six less the
    // characters that stay: "98" leaves four, so "1234" is added, and a full "987654" with no
    // selection takes nothing but still warns.
    const QString huge = QStringLiteral("1234567890").repeated(100000);
    const struct {
        const char* before;
        int selectFrom;  // -1: no selection, the cursor at the end
        QString pasted;
        const char* text;
        bool cut;
    } cases[] = {
        {"", -1, huge, "123456", true},
        {"98", -1, huge, "981234", true},
        {"987654", -1, huge, "987654", true},
        {"987654", 2, huge, "981234", true},  // the selection "7654" is replaced
        {"98", -1, QStringLiteral("12"), "9812", false},
    };
    for (const auto& c : cases) {
        FakeUiServices ui;
        ScoreField field(ui, QStringLiteral("Edit3"), nullptr);
        field.setText(QString::fromLatin1(c.before));
        // The selection runs from selectFrom to the end: 2 in "987654" selects four characters, so
        // "98" stays and four places are free.
        if (c.selectFrom >= 0) field.setSelection(c.selectFrom, field.text().size() - c.selectFrom);
        // The clipboard is shared by the whole process, so each case fills it just before its own
        // paste.
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(&field, QKeySequence::Paste);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.text)) << c.before;
        EXPECT_EQ(ui.Beeps, c.cut ? 1 : 0) << c.before;
        ASSERT_EQ(ui.Warnings.size(), c.cut ? 1u : 0u) << c.before;
        if (c.cut) {
            // Compared with the literal words rather than TooLong, so a change to the constant's
            // wording or its number fails here.
            EXPECT_EQ(ui.Warnings[0], QStringLiteral("Maximum length of input is 6 characters."));
            EXPECT_EQ(field.selectedText(), field.text());
        }
    }
}

}  // namespace
}  // namespace norav::tests
