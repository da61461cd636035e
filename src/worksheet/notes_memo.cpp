#include "worksheet/notes_memo.hpp"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include "app/fonts.hpp"

namespace norav {

namespace {

bool Is_enter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

NotesMemo::NotesMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("memoComments"));
    setFont(Fixed_font(12));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

int NotesMemo::Limit_length(const QString& text) {
    // Both '\n' (plain text) and U+2029 (a selection's paragraph break) are line breaks.
    const auto breaks = text.count(QLatin1Char('\n')) + text.count(QChar::ParagraphSeparator);
    return static_cast<int>(text.size() + breaks);
}

QStringList NotesMemo::Displayed_lines() const {
    QStringList lines;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (layout != nullptr) {
            layout->ensureBlockLayout(block);
        }
        const QTextLayout* textLayout = block.layout();
        const QString text = block.text();
        if (textLayout == nullptr || textLayout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

int NotesMemo::Room_for_insertion() const {
    const QTextCursor cursor = textCursor();
    const int replaced = Limit_length(cursor.selectedText());
    return MaxLength - (Limit_length(toPlainText()) - replaced);
}

void NotesMemo::keyPressEvent(QKeyEvent* event) {
    const bool command =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const QString typed = event->text();
    const bool inserts = !command && (Is_enter(event) || (!typed.isEmpty() && typed[0].isPrint()));
    if (inserts) {
        const int added = Is_enter(event) ? 2 : Limit_length(typed);
        if (added > Room_for_insertion()) {
            event->accept();  // the memo is full: the key is dropped
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesMemo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        return;
    }
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const int room = Room_for_insertion();
    while (!text.isEmpty() && Limit_length(text) > room) {
        text.chop(1);
    }
    if (!text.isEmpty() || textCursor().hasSelection()) {
        textCursor().insertText(text);
        ensureCursorVisible();
    }
}

void NotesMemo::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    if (Displayed_lines().size() > 1 || Is_enter(event)) {
        Set_height(ExpandedHeight);
    }
}

void NotesMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (Displayed_lines().size() > 1) {
        Set_height(ExpandedHeight);
    }
}

void NotesMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    Set_height(CollapsedHeight);
}

void NotesMemo::Set_height(int height) {
    if (this->height() != height) {
        resize(width(), height);
        raise();  // the taller memo lies over the score panel
    }
}

}  // namespace norav
