#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "app/ui_services.hpp"

namespace norav::testing {

// Records every box, beep and dialog instead of showing it, answers questions and the save
// dialog as told, and prints to a PDF file (or reports no printer).
class FakeUiServices final : public UiServices {
  public:
    struct ErrorBox {
        QString Title;
        QString Text;
    };

    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& title, const QString& text) override;
    bool Question(QWidget* parent, const QString& text) override;
    void Beep() override;
    std::optional<QString> SaveFileName(QWidget* parent, const QString& proposed) override;
    std::unique_ptr<QPrinter> DefaultPrinter() override;

    std::vector<QString> Warnings;
    std::vector<ErrorBox> Errors;
    std::vector<QString> Questions;
    int Beeps = 0;
    bool Answer = false;                // the answer to every question
    std::optional<QString> ChosenName;  // what the save dialog returns
    std::vector<QString> ProposedNames;
    std::optional<QString> PdfPath;  // the printer's output; none: no printer
    int PrintersRequested = 0;
};

}  // namespace norav::testing
