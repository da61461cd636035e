#include "worksheet/notes_memo.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "fake_ui_services.hpp"
#include "scoring/program_texts.hpp"
#include "window_fixture.hpp"
#include "worksheet/score_field.hpp"

namespace norav::testing {
namespace {

class NotesMemoTest : public WindowFixture {
  protected:
    NotesMemo& Memo() const { return *Worksheet().Notes(); }
    void Enter_memo() const {
        Memo().setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void Leave_memo() const {
        Worksheet().Test_field(1)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    void SetUp() override {
        WindowFixture::SetUp();
        QApplication::setActiveWindow(&Worksheet());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet()));
    }
};

TEST_F(NotesMemoTest, StaysLowForOneShortLine) {
    Enter_memo();
    QTest::keyClicks(&Memo(), QStringLiteral("Case 17"));
    EXPECT_EQ(Memo().height(), NotesMemo::CollapsedHeight);
    EXPECT_EQ(Memo().Displayed_lines(), QStringList{QStringLiteral("Case 17")});
}

TEST_F(NotesMemoTest, GrowsOnEnterAndShrinksWhenLeft) {
    Enter_memo();
    QTest::keyClicks(&Memo(), QStringLiteral("Case 17"));
    QTest::keyClick(&Memo(), Qt::Key_Return);
    EXPECT_EQ(Memo().height(), NotesMemo::ExpandedHeight);
    // "Case 17" and an empty last line, which does not count.
    EXPECT_EQ(Memo().Displayed_lines().size(), 1);

    Leave_memo();
    EXPECT_EQ(Memo().height(), NotesMemo::CollapsedHeight);
    // Entering again with one line keeps it low; with two lines it grows.
    Enter_memo();
    EXPECT_EQ(Memo().height(), NotesMemo::CollapsedHeight);
    QTest::keyClicks(&Memo(), QStringLiteral("tested twice"));
    Leave_memo();
    Enter_memo();
    EXPECT_EQ(Memo().height(), NotesMemo::ExpandedHeight);
}

TEST_F(NotesMemoTest, ALineWiderThanTheMemoCountsAsSeveral) {
    Enter_memo();
    const QString word = QStringLiteral("examiner ");
    QTest::keyClicks(&Memo(), word.repeated(12));  // 108 characters, about 90 fit in a line
    const QStringList lines = Memo().Displayed_lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(QString()), word.repeated(12));
    EXPECT_EQ(Memo().height(), NotesMemo::ExpandedHeight);
}

TEST_F(NotesMemoTest, AcceptsAtMost250CharactersCountingALineBreakAsTwo) {
    Enter_memo();
    QTest::keyClicks(&Memo(), QString(260, QLatin1Char('a')));
    EXPECT_EQ(Memo().toPlainText().size(), 250);

    Memo().clear();
    QTest::keyClicks(&Memo(), QString(249, QLatin1Char('b')));
    QTest::keyClick(&Memo(), Qt::Key_Return);  // needs two, one is left
    EXPECT_EQ(Memo().toPlainText(), QString(249, QLatin1Char('b')));
    QTest::keyClicks(&Memo(), QStringLiteral("c"));
    EXPECT_EQ(NotesMemo::Limit_length(Memo().toPlainText()), 250);
}

TEST_F(NotesMemoTest, APastedTextIsCutToTheRoomLeft) {
    Enter_memo();
    QTest::keyClicks(&Memo(), QString(240, QLatin1Char('a')));
    QApplication::clipboard()->setText(QStringLiteral("12345\n7890123"));
    Memo().paste();
    EXPECT_EQ(Memo().toPlainText(), QString(240, QLatin1Char('a')) + QStringLiteral("12345\n789"));
    EXPECT_EQ(NotesMemo::Limit_length(Memo().toPlainText()), 250);
}

}  // namespace
}  // namespace norav::testing
