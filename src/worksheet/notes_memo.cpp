#include "worksheet/notes_memo.hpp"

#include <QKeyEvent>
#include <QMimeData>
#include <string_view>

#include "checks/notes_limit.hpp"
#include "checks/notes_wrap.hpp"
#include "outcome/page_worksheet.hpp"
#include "ui/fonts.hpp"
#include "ui/plain_text.hpp"

namespace norav {

namespace {

bool Is_enter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The longest start of text whose Limit_length is at most room, by the rule the batch scorer
// cuts its notes with.
QString Cut_to_room(const QString& text, int room) {
    if (room <= 0) return {};
    // Every UTF-16 unit counts at least one, so what is kept lies within the first room units;
    // a pair split at their end counts one and is dropped with what follows.
    const QByteArray head = text.left(room + 1).toUtf8();
    const std::size_t kept =
        Notes_cut_point(std::string_view(head.constData(), static_cast<std::size_t>(head.size())),
                        static_cast<std::size_t>(room));
    return text.left(QString::fromUtf8(head.constData(), static_cast<qsizetype>(kept)).size());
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
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!cutting_) dropped_ = 0;
        emit Count_changed();
    });
}

QString NotesMemo::Count_text() const {
    const QByteArray notes = toPlainText().toUtf8();
    std::string text = Notes_count_text(
        std::string_view(notes.constData(), static_cast<std::size_t>(notes.size())));
    if (dropped_ > 0) text += Notes_cut_text(static_cast<std::size_t>(dropped_));
    return QString::fromStdString(text);
}

void NotesMemo::Set_dropped(int dropped) {
    dropped_ = dropped;
    emit Count_changed();
}

int NotesMemo::Limit_length(const QString& text) {
    // '\n' (plain text), U+2029 (a selection's paragraph break) and U+2028 are line breaks.
    const QByteArray utf8 = text.toUtf8();
    return static_cast<int>(Notes_limit_length(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

QStringList NotesMemo::Displayed_lines() const {
    // The memo's width and font are fixed, so its wrap is computed rather than read from the
    // layout: the batch scorer gives the same lines for the same notes.
    QStringList lines;
    for (const std::string& line : Notes_display_lines(toPlainText().toStdString())) {
        lines << QString::fromStdString(line);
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
            event->accept();  // the memo is full: the key is dropped, and the count says so
            Set_dropped(added);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesMemo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        return;
    }
    const QString plain = With_plain_line_breaks(source->text());
    const QString text = Cut_to_room(plain, Room_for_insertion());
    const int dropped = Limit_length(plain) - Limit_length(text);
    cutting_ = dropped > 0;
    if (!text.isEmpty() || textCursor().hasSelection()) {
        textCursor().insertText(text);
        ensureCursorVisible();
    }
    cutting_ = false;
    if (dropped > 0) Set_dropped(dropped);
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
        raise();  // the taller memo lies over the score panel's empty top
        emit Height_changed();
    }
}

}  // namespace norav
