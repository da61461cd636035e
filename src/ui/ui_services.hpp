#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace norav {

// Everything a window does that would block on the user or reach outside the program: modal
// boxes, the beep, the save dialogs, the printer and the print preview. The program uses the Qt
// implementation; tests put a recorder in its place so that no test waits for a box.
class UiServices {
  public:
    virtual ~UiServices() = default;

    // Modal warning box with one OK button. Lines are joined by '\r' or '\n'.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // Modal error box titled with the application's title.
    virtual void Error(QWidget* parent, const QString& title, const QString& text) = 0;
    // Modal information box with one OK button, showing `text` as plain text (the About box).
    virtual void Information(QWidget* parent, const QString& title, const QString& text) = 0;
    // Modal confirmation box with Yes and No; true on Yes.
    virtual bool Question(QWidget* parent, const QString& text) = 0;
    virtual void Beep() = 0;
    // File-save dialog for the report text, proposing `proposed` and showing "*.txt" files; a
    // name typed without an extension gets ".txt". Empty when the user cancels.
    virtual std::optional<QString> Save_file_name(QWidget* parent, const QString& proposed) = 0;
    // File-save dialog for an export, proposing `proposed` and showing the files that match
    // `filter` (name filters separated by ";;"). A name typed without a suffix gets the one of
    // the selected filter. Empty when the user cancels.
    virtual std::optional<QString> Export_file_name(QWidget* parent, const QString& proposed,
                                                    const QString& filter) = 0;
    // The default printer, or null when none is usable.
    virtual std::unique_ptr<QPrinter> Default_printer() = 0;
    // The print dialog, starting from the default printer and paper: the printer the user chose
    // with its settings, or null when the dialog was cancelled.
    virtual std::unique_ptr<QPrinter> Printer_from_dialog(QWidget* parent) = 0;
    // Modal print preview with the default printer's paper (the system's default paper when
    // there is no printer). `paint` draws the pages on the printer it is given, as printing
    // would; it must not throw.
    virtual void Print_preview(QWidget* parent, const std::function<void(QPrinter&)>& paint) = 0;
};

}  // namespace norav
