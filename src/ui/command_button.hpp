#pragma once

#include <QPushButton>

namespace norav {

// A push button in the windows' bold font that Enter presses as well as Space, so that the
// keyboard alone can run every command.
class CommandButton : public QPushButton {
    Q_OBJECT
  public:
    CommandButton(const QString& name, const QString& caption, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace norav
