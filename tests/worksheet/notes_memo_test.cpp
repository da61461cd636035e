/*
 * Drives the notes memo of a shown worksheet through focus changes, key presses and clipboard
 * pastes, then checks its height, its wrapped lines and the text it keeps. Wrapping is checked
 * against the lines Qt itself lays out, for both the memo's own Displayed_lines and the computed
 * Notes_display_lines. Length is measured by the limit rule, under which a line break takes two of
 * the 250 places although toPlainText holds it as one character. The height tests need an active
 * window and real focus moves, so they enter and leave the memo through the fixture.
 */
#include "worksheet/notes_memo.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "checks/notes_limit.hpp"
#include "checks/notes_wrap.hpp"
#include "scoring/program_texts.hpp"
#include "support/fake_ui_services.hpp"
#include "worksheet/score_field.hpp"
#include "worksheet_fixture.hpp"

namespace norav::tests {
namespace {

// The lines as the memo's own text layout breaks them, with the empty last line dropped.
QStringList Layout_lines(const QPlainTextEdit& memo) {
    // QPlainTextEdit lays blocks out on demand, so each block is laid out before its lines are
    // read; otherwise one not yet laid out could report no lines. A block that still has none
    // counts as one line holding its whole text. An empty memo has a single empty block, which the
    // last step drops, giving an empty list.
    QStringList lines;
    QTextDocument* document = memo.document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (layout != nullptr) layout->ensureBlockLayout(block);
        const QTextLayout* textLayout = block.layout();
        if (textLayout == nullptr || textLayout->lineCount() == 0) {
            lines << block.text();
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    // One empty line at most is dropped: "a\n\n" still yields "a" and one empty line.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

QStringList To_qt(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromStdString(line);
    return list;
}

class NotesMemoTest : public WorksheetFixture {
  protected:
    NotesMemo& Memo() const { return *Worksheet().Notes(); }
    // Typed keys reach the memo without this, but the height rules depend on focus. Pending events
    // are handled before returning, so a test can read the height at once.
    void Enter_memo() const {
        Memo().setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Focus has to go to another widget for the memo to lose it; the first test field serves as
    // that place.
    void Leave_memo() const {
        Worksheet().Test_field(1)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // The base class creates and shows the worksheet, so it must run first. A widget gets keyboard
    // focus only in an active window, hence the wait before a test moves the focus.
    void SetUp() override {
        WorksheetFixture::SetUp();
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
    // The break alone raises the memo, before anything stands on the second line.
    QTest::keyClick(&Memo(), Qt::Key_Return);
    EXPECT_EQ(Memo().height(), NotesMemo::ExpandedHeight);
    // "Case 17" and an empty last line, which does not count.
    EXPECT_EQ(Memo().Displayed_lines().size(), 1);

    Leave_memo();
    EXPECT_EQ(Memo().height(), NotesMemo::CollapsedHeight);
    // Entering again with one line keeps it low; with two lines it grows.
    Enter_memo();
    EXPECT_EQ(Memo().height(), NotesMemo::CollapsedHeight);
    // The cursor still stands after the line break, so this text becomes the second line.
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
    // Joining without a separator gives the typed text back, so the wrap keeps the blank at which
    // it breaks.
    EXPECT_EQ(lines.join(QString()), word.repeated(12));
    EXPECT_EQ(Memo().height(), NotesMemo::ExpandedHeight);
}

TEST_F(NotesMemoTest, TheComputedWrapIsTheOneTheMemoShows) {
    // The first texts lie around the line length: exactly full, one character over, and a blank
    // just before or after the edge. The texts that begin with 84 or 85 characters bring a hyphen,
    // slash, comma, bracket, quote or tab near the edge: 84 and " well-" make 90, so whether a
    // line may break after the hyphen decides the result. The run of 2 * NotesLineLength + 7
    // letters cannot fit in two lines and has to be split inside the word.
    const QString full(NotesLineLength, QLatin1Char('x'));
    const QString texts[] = {
        QStringLiteral("Case 17"),
        full,
        full + QStringLiteral("y"),
        QString(NotesLineLength - 1, QLatin1Char('x')) + QStringLiteral(" tail"),
        full + QStringLiteral(" tail"),
        full + QStringLiteral("    tail"),
        QStringLiteral("examiner ").repeated(12),
        QStringLiteral("a ") + QString(2 * NotesLineLength + 7, QLatin1Char('w')) +
            QStringLiteral(" end"),
        QString(110, QLatin1Char('n')),
        QStringLiteral("Retested after 6 months on Form 2; the first session was cut short by a "
                       "fire alarm in the building.\nSecond paragraph.\n\nFourth after an empty "
                       "one, long enough to wrap round onto a second displayed line of the memo."),
        QStringLiteral("ends with a break\n"),
        QStringLiteral("\n\nleading breaks"),
        QStringLiteral("word ").repeated(50).left(248),
        QString(84, QLatin1Char('x')) + QStringLiteral(" well-known"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" 12-34567"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" and/or not"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" 12/03/2024"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" tired?yes"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" ab,12345"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" 3.14159"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" x)(y z"),
        QString(84, QLatin1Char('x')) + QStringLiteral(" \"quoted\""),
        QString(85, QLatin1Char('x')) + QStringLiteral("\tabcdefgh"),
    };
    for (const QString& text : texts) {
        Memo().setPlainText(text);
        const QStringList shown = Layout_lines(Memo());
        EXPECT_EQ(To_qt(Notes_display_lines(text.toStdString())), shown) << text.toStdString();
        EXPECT_EQ(Memo().Displayed_lines(), shown) << text.toStdString();
    }
}

TEST_F(NotesMemoTest, AcceptsAtMost250CharactersCountingALineBreakAsTwo) {
    Enter_memo();
    QTest::keyClicks(&Memo(), QString(260, QLatin1Char('a')));
    EXPECT_EQ(Memo().toPlainText().size(), 250);

    Memo().clear();
    QTest::keyClicks(&Memo(), QString(249, QLatin1Char('b')));
    QTest::keyClick(&Memo(), Qt::Key_Return);  // needs two, one is left
    // 249 + 2 would be 251, so the break is refused whole and the place stays free for the "c"
    // below.
    EXPECT_EQ(Memo().toPlainText(), QString(249, QLatin1Char('b')));
    QTest::keyClicks(&Memo(), QStringLiteral("c"));
    EXPECT_EQ(NotesMemo::Limit_length(Memo().toPlainText()), 250);
}

TEST_F(NotesMemoTest, APastedTextIsCutToTheRoomLeft) {
    Enter_memo();
    QTest::keyClicks(&Memo(), QString(240, QLatin1Char('a')));
    QApplication::clipboard()->setText(QStringLiteral("12345\n7890123"));
    Memo().paste();
    // Ten places are left: "12345" takes five, the break two and "789" three. The text then has
    // 249 characters but measures 250.
    EXPECT_EQ(Memo().toPlainText(), QString(240, QLatin1Char('a')) + QStringLiteral("12345\n789"));
    EXPECT_EQ(NotesMemo::Limit_length(Memo().toPlainText()), 250);
}

TEST_F(NotesMemoTest, AMillionCharacterPasteIsCutToTheRoomLeftWithLineBreaksCountingTwo) {
    const QString pattern = QStringLiteral("abc\r\ndef\n");  // 8 characters, 10 by the limit
    const QString huge = pattern.repeated(125000);
    // A repetition takes 3 + 2 + 3 + 2 = 10 places, so 25 fill the empty memo. After 241
    // characters nine are left: "abc", a break and "def" take eight, and the next break does not
    // fit into the last one. With a break already there 243 are used, and the seven left hold
    // "abc", a break and "de".
    const struct {
        QString before;
        QString expected;  // what the memo holds after the paste at the end
    } cases[] = {
        {QString(), QStringLiteral("abc\ndef\n").repeated(25)},
        {QString(241, QLatin1Char('z')),
         QString(241, QLatin1Char('z')) + QStringLiteral("abc\ndef")},
        {QString(241, QLatin1Char('z')) + QStringLiteral("\n"),
         QString(241, QLatin1Char('z')) + QStringLiteral("\nabc\nde")},
        {QString(250, QLatin1Char('z')), QString(250, QLatin1Char('z'))},
    };
    for (const auto& c : cases) {
        Memo().setPlainText(c.before);
        // Setting the text leaves the cursor at the start, and a paste goes in at the cursor.
        Memo().moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(huge);
        Memo().paste();
        EXPECT_EQ(Memo().toPlainText(), c.expected) << c.before.size();
        EXPECT_LE(NotesMemo::Limit_length(Memo().toPlainText()), NotesMemo::MaxLength);
    }
}

// The batch scorer cuts a notes cell by the same rule: a paste into the empty memo keeps what the
// batch scorer keeps of the same text, wide characters and line breaks included.
TEST_F(NotesMemoTest, APasteKeepsWhatTheBatchScorerKeeps) {
    const QString smile = QString::fromUtf8("\U0001F600");
    // The emoji is two UTF-16 units and four UTF-8 bytes, placed after 248 or 249 letters to meet
    // the limit at its edge. The repeated texts take five places a round, so 50 rounds fit. In the
    // last one 247 + 2 + 1 reaches 250 with "b", and the second break falls away.
    const QString texts[] = {
        QString(300, QLatin1Char('a')),
        QString(249, QLatin1Char('a')) + smile + QStringLiteral("z"),
        QString(248, QLatin1Char('a')) + smile + QStringLiteral("z"),
        QStringLiteral("\u00e9t\u00e9\n").repeated(70),
        QStringLiteral("ab\nc").repeated(60),
        QString(247, QLatin1Char('a')) + QStringLiteral("\nb\nc"),
    };
    for (const QString& text : texts) {
        Memo().clear();
        QApplication::clipboard()->setText(text);
        Memo().paste();
        const std::string utf8 = text.toStdString();
        // The cut point is used as a byte offset into the UTF-8 text, not as a count of
        // characters. A cut inside a multi-byte character would decode to a replacement character
        // and fail the comparison.
        const QString kept = QString::fromStdString(utf8.substr(0, Notes_cut_point(utf8, 250)));
        EXPECT_EQ(Memo().toPlainText(), kept) << utf8;
        EXPECT_LE(NotesMemo::Limit_length(Memo().toPlainText()), NotesMemo::MaxLength);
    }
}

}  // namespace
}  // namespace norav::tests
