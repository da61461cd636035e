/*
 * Implements UiServices with Qt's modal dialogs, so a call that opens one returns only after it
 * closes. Without a default printer, the print dialog and the preview start from a plain
 * high-resolution QPrinter.
 */
#pragma once

#include "ui/ui_services.hpp"

namespace norav {

// The real boxes, dialogs, printer and print preview of the desktop.
class QtUiServices final : public UiServices {
  public:
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& title, const QString& text) override;
    void Information(QWidget* parent, const QString& title, const QString& text) override;
    bool Question(QWidget* parent, const QString& text) override;
    void Beep() override;
    std::optional<QString> Save_file_name(QWidget* parent, const QString& proposed) override;
    // The suffix of the proposed name selects the matching filter first: "scores.png" preselects a
    // "*.png" filter.
    std::optional<QString> Export_file_name(QWidget* parent, const QString& proposed,
                                            const QString& filter) override;
    std::unique_ptr<QPrinter> Default_printer() override;
    std::unique_ptr<QPrinter> Printer_from_dialog(QWidget* parent) override;
    void Print_preview(QWidget* parent, const std::function<void(QPrinter&)>& paint) override;
};

}  // namespace norav
