/*
 * Stands in for the user interface in tests: each call is noted in a public member that a test
 * reads afterwards, and whatever has to be returned comes from members the test sets beforehand.
 * Nothing here waits for a user. One helper makes the PDF printer behind the default printer, the
 * print dialog and the preview alike.
 */
#include "support/fake_ui_services.hpp"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

namespace norav::tests {

namespace {

// A printer that writes A4 pages with half-inch margins to a PDF file.
std::unique_ptr<QPrinter> Pdf_printer(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    // A point is 1/72 inch, so 36 of them make the half inch; the margins depend on the unit given
    // last.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    return printer;
}

}  // namespace

void FakeUiServices::Warning(QWidget*, const QString& text) { Warnings.push_back(text); }

void FakeUiServices::Error(QWidget*, const QString& title, const QString& text) {
    Errors.push_back({title, text});
}

void FakeUiServices::Information(QWidget*, const QString& title, const QString& text) {
    Informations.push_back({title, text});
}

bool FakeUiServices::Question(QWidget*, const QString& text) {
    Questions.push_back(text);
    return Answer;
}

void FakeUiServices::Beep() { ++Beeps; }

std::optional<QString> FakeUiServices::Save_file_name(QWidget*, const QString& proposed) {
    // Noted before the answer, so the proposal can be checked even when ChosenName is empty and
    // the caller sees a cancelled dialog.
    ProposedNames.push_back(proposed);
    return ChosenName;
}

std::optional<QString> FakeUiServices::Export_file_name(QWidget*, const QString& proposed,
                                                        const QString& filter) {
    ExportDialogs.push_back({proposed, filter});
    return ChosenName;
}

std::unique_ptr<QPrinter> FakeUiServices::Default_printer() {
    // Counted even when null is returned, so a test can tell a refused request from none.
    ++PrintersRequested;
    if (!PdfPath) {
        return nullptr;
    }
    return Pdf_printer(*PdfPath);
}

std::unique_ptr<QPrinter> FakeUiServices::Printer_from_dialog(QWidget*) {
    ++PrintDialogs;
    if (!PdfPath) {
        return nullptr;
    }
    return Pdf_printer(*PdfPath);
}

void FakeUiServices::Print_preview(QWidget*, const std::function<void(QPrinter&)>& paint) {
    ++Previews;
    // Declared before the printer, so it is destroyed after it and the folder outlives the
    // printer. A scratch preview is gone on return; set PreviewPdfPath to read the pages later.
    QTemporaryDir scratch;
    const QString path =
        PreviewPdfPath.isEmpty() ? scratch.filePath(QStringLiteral("preview.pdf")) : PreviewPdfPath;
    const std::unique_ptr<QPrinter> printer = Pdf_printer(path);
    paint(*printer);
}

}  // namespace norav::tests
