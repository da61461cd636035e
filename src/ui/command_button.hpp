#pragma once

#include <QPushButton>

namespace norav {

// A push button in the windows' bold font that Enter presses as well as Space, so that the
// keyboard alone can run every command. A mnemonic, when given, is the first occurrence of that
// letter in the caption: it shows underlined, Alt with it presses the button at once from
// anywhere in its window, and the caption's characters and the accessible name stay the
// caption's own.
class CommandButton : public QPushButton {
    Q_OBJECT
  public:
    CommandButton(const QString& name, const QString& caption, QWidget* parent,
                  QChar mnemonic = {});

    // The caption as it shows, without the mnemonic's marker.
    QString Caption() const;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The caption with the marker of a mnemonic before the first `mnemonic` in it ("E&xit"); the
// caption unchanged when the letter is not in it or none is given.
QString With_mnemonic(const QString& caption, QChar mnemonic);

}  // namespace norav
