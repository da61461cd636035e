#include "ui/command_button.hpp"

#include <QKeyEvent>

#include "ui/fonts.hpp"

namespace norav {

QString With_mnemonic(const QString& caption, QChar mnemonic) {
    const qsizetype at = mnemonic.isNull() ? -1 : caption.indexOf(mnemonic);
    if (at < 0) return caption;
    QString text = caption;
    text.insert(at, QLatin1Char('&'));
    return text;
}

CommandButton::CommandButton(const QString& name, const QString& caption, QWidget* parent,
                             QChar mnemonic)
    : QPushButton(With_mnemonic(caption, mnemonic), parent) {
    setObjectName(name);
    setAccessibleName(caption.trimmed());
    setFont(System_font(true));
    setAutoDefault(false);
}

QString CommandButton::Caption() const {
    QString caption = text();
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    if (at >= 0) caption.remove(at, 1);
    return caption;
}

bool CommandButton::event(QEvent* event) {
    // The mnemonic presses the button at once, as Alt+C always has Compute, rather than after
    // the animation of a click, and leaves the focus where it was.
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled()) click();
        return true;
    }
    return QPushButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    // Keypad Enter carries KeypadModifier, so that flag is masked out before the test.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace norav
