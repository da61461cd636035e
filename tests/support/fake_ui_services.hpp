#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "ui/ui_services.hpp"

namespace norav::tests {

// Records every box, beep and dialog instead of showing it, answers questions and the save
// dialogs as told, prints to a PDF file (or reports no printer), and paints the print preview's
// pages into a PDF file.
class FakeUiServices final : public UiServices {
  public:
    struct ErrorBox {
        QString Title;
        QString Text;
    };

    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& title, const QString& text) override;
    void Information(QWidget* parent, const QString& title, const QString& text) override;
    bool Question(QWidget* parent, const QString& text) override;
    void Beep() override;
    std::optional<QString> Save_file_name(QWidget* parent, const QString& proposed) override;
    std::optional<QString> Export_file_name(QWidget* parent, const QString& proposed,
                                            const QString& filter) override;
    std::unique_ptr<QPrinter> Default_printer() override;
    // Prints to PdfPath like the default printer; cancelled (null) without one.
    std::unique_ptr<QPrinter> Printer_from_dialog(QWidget* parent) override;
    void Print_preview(QWidget* parent, const std::function<void(QPrinter&)>& paint) override;

    std::vector<QString> Warnings;
    std::vector<ErrorBox> Errors;
    std::vector<ErrorBox> Informations;  // information boxes, titled as error boxes are
    std::vector<QString> Questions;
    int Beeps = 0;
    bool Answer = false;                // the answer to every question
    std::optional<QString> ChosenName;  // what both save dialogs return
    std::vector<QString> ProposedNames;
    struct ExportDialog {
        QString Proposed;
        QString Filter;
    };
    std::vector<ExportDialog> ExportDialogs;
    std::optional<QString> PdfPath;  // the printer's output; none: no printer
    int PrintersRequested = 0;
    int PrintDialogs = 0;
    QString PreviewPdfPath;  // where the preview's pages are painted; empty: a scratch file
    int Previews = 0;
};

}  // namespace norav::tests
