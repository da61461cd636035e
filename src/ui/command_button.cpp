/*
 * Sets up a named, bold push button and turns an unmodified Enter into a click; other keys keep
 * Qt's handling.
 */
#include "ui/command_button.hpp"

#include <QKeyEvent>

#include "ui/fonts.hpp"

namespace norav {

CommandButton::CommandButton(const QString& name, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setObjectName(name);
    setAccessibleName(caption.trimmed());
    setFont(System_font(true));
    setAutoDefault(false);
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
