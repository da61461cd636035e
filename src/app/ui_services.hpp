#pragma once

#include <QString>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace norav {

// Everything a window does that would block on the user or reach outside the program: modal
// boxes, the beep, the save dialog and the printer. The program uses the Qt implementation;
// tests put a recorder in its place so that no test waits for a box.
class UiServices {
  public:
    virtual ~UiServices() = default;

    // Modal warning box with one OK button. Lines are joined by '\r' or '\n'.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // Modal error box titled with the application's title.
    virtual void Error(QWidget* parent, const QString& title, const QString& text) = 0;
    // Modal confirmation box with Yes and No; true on Yes.
    virtual bool Question(QWidget* parent, const QString& text) = 0;
    virtual void Beep() = 0;
    // File-save dialog proposing `proposed`; empty when the user cancels.
    virtual std::optional<QString> SaveFileName(QWidget* parent, const QString& proposed) = 0;
    // The default printer, or null when none is usable.
    virtual std::unique_ptr<QPrinter> DefaultPrinter() = 0;
};

}  // namespace norav
