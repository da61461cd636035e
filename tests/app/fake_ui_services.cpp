/*
 * Each call is recorded in public members that a test reads afterwards, and replies come from
 * members it sets beforehand.
 */
#include "fake_ui_services.hpp"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace norav::testing {

void FakeUiServices::Warning(QWidget*, const QString& text) { Warnings.push_back(text); }

void FakeUiServices::Error(QWidget*, const QString& title, const QString& text) {
    Errors.push_back({title, text});
}

bool FakeUiServices::Question(QWidget*, const QString& text) {
    Questions.push_back(text);
    return Answer;
}

void FakeUiServices::Beep() { ++Beeps; }

std::optional<QString> FakeUiServices::SaveFileName(QWidget*, const QString& proposed) {
    ProposedNames.push_back(proposed);
    return ChosenName;
}

std::unique_ptr<QPrinter> FakeUiServices::DefaultPrinter() {
    ++PrintersRequested;
    // The request is counted before this check, so a test also sees one that got no printer.
    if (!PdfPath) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(*PdfPath);
    // Margins are in points, 72 to the inch, so 36 leaves half an inch on each side.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    return printer;
}

}  // namespace norav::testing
