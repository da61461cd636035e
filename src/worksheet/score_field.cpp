#include "worksheet/score_field.hpp"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <memory>

#include "checks/input_checks.hpp"
#include "ui/fonts.hpp"
#include "ui/ui_services.hpp"

namespace norav {

namespace {

// The core cuts bytes. Typed text is ASCII; a pasted text outside Latin-1 is cut in Qt's own
// characters so that no character is split.
QString Cut_to_limit(const QString& text) {
    const QByteArray latin = text.toLatin1();
    if (QString::fromLatin1(latin) != text) {
        return text.left(static_cast<qsizetype>(MaxFieldLength));
    }
    return QString::fromLatin1(LimitFieldLength(latin.toStdString()));
}

// The decimal key of the numeric keypad, which under layouts such as German types a comma, and
// the comma key itself: a raw score has no thousands separator, so a comma can only mean the
// decimal point, and taken as the point it is neither refused with a box that swallows the next
// digit nor left out of the number.
bool Is_decimal_key(const QKeyEvent& event) {
    const QString text = event.text();
    if (text == QLatin1String(",")) return true;
    return event.modifiers().testFlag(Qt::KeypadModifier) &&
           (event.key() == Qt::Key_Comma || event.key() == Qt::Key_Period ||
            text == QLatin1String("."));
}

bool Is_enter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

ScoreField::ScoreField(UiServices& ui, const QString& name, QWidget* parent)
    : QLineEdit(parent), ui_(ui) {
    setObjectName(name);
    setFont(System_font(true));
}

void ScoreField::Paste() {
    if (isReadOnly()) return;
    const QString pasted = QGuiApplication::clipboard()->text();
    const qsizetype kept = text().size() - selectedText().size();
    qsizetype room = std::max<qsizetype>(0, static_cast<qsizetype>(MaxFieldLength) - kept);
    if (room < pasted.size() && room > 0 && pasted[room - 1].isHighSurrogate()) --room;
    insert(pasted.left(room));
    if (room < pasted.size()) {
        // What a typed text over the limit gets on its key release: a beep, the warning, and the
        // text selected so that the next key replaces it.
        ui_.Beep();
        ui_.Warning(this, QString::fromLatin1(LengthWarning.data(),
                                              static_cast<qsizetype>(LengthWarning.size())));
        selectAll();
    }
}

bool ScoreField::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void ScoreField::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this, &ScoreField::Paste);
    }
    menu->exec(event->globalPos());
}

bool ScoreField::Admit(QChar key) {
    // Characters beyond Latin-1 cannot be a digit, a point or a minus sign.
    const char code = key.unicode() < 0x80 ? static_cast<char>(key.unicode()) : '\x01';
    if (FilterNumericKey(code) != '\0') {
        return true;
    }
    ui_.Beep();
    ui_.Warning(this, QString::fromLatin1(NumericOnlyWarning.data(),
                                          static_cast<qsizetype>(NumericOnlyWarning.size())));
    return false;
}

void ScoreField::keyPressEvent(QKeyEvent* event) {
    // Keys without a character (arrows, Home, Delete, whose text some platforms give as DEL) and
    // shortcuts (Ctrl+C, Ctrl+V, Ctrl+Z) are editing commands, not typed characters: they bypass
    // the filter.
    const Qt::KeyboardModifiers commandModifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Enter moves on to the next field as Tab does, where keypad entry wants to go next.
    if (Is_enter(*event)) {
        focusNextChild();
        event->accept();
        return;
    }
    const bool decimal = commandModifiers == Qt::NoModifier && Is_decimal_key(*event);
    const QString typed = decimal ? QStringLiteral(".") : event->text();
    if (typed.isEmpty() || event->key() == Qt::Key_Delete || commandModifiers != Qt::NoModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString admitted;
    for (const QChar key : typed) {
        if (Admit(key)) {
            admitted += key;
        }
    }
    if (admitted == event->text()) {
        QLineEdit::keyPressEvent(event);
    } else if (!admitted.isEmpty()) {
        insert(admitted);
    }
}

void ScoreField::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (text().size() > static_cast<qsizetype>(MaxFieldLength)) {
        ui_.Beep();
        ui_.Warning(this, QString::fromLatin1(LengthWarning.data(),
                                              static_cast<qsizetype>(LengthWarning.size())));
        setText(Cut_to_limit(text()));
        selectAll();
    }
}

}  // namespace norav
