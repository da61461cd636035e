#pragma once

#include <QLineEdit>

namespace norav {

class UiServices;

// A score field of the worksheet. Each typed character passes the numeric key filter (a refused
// key beeps, warns and is dropped); each key release cuts a text longer than six characters to
// its first six, after a beep and a warning, and selects it so the next key replaces it.
class ScoreField : public QLineEdit {
    Q_OBJECT
  public:
    ScoreField(UiServices& ui, const QString& name, QWidget* parent);

    // Pastes the clipboard's text cut to the room the length limit leaves, in one pass, so that a
    // paste of any size answers at once; a paste that was cut beeps and warns as typing does.
    void Paste();

  protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    bool Admit(QChar key);

    UiServices& ui_;
};

}  // namespace norav
