#include "ui/qt_ui_services.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "ui/window_placement.hpp"

namespace norav {

namespace {

// Message lines are joined by a bare carriage return, which a Qt box does not break at.
QString Box_text(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The suffix of a name filter's first pattern: "pdf" for "*.pdf", "png" for
// "PNG image (*.png *.PNG)"; empty when the filter names no plain suffix.
QString Filter_suffix(const QString& nameFilter) {
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
    const QRegularExpressionMatch match = pattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A box over a window on screen is centred on that window, as Qt places it. One whose window is
// not shown yet (an error while the worksheet is being created) is centred on the screen, where
// that window will open, rather than on the place the window has before it is shown.
int Exec_box(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons, Qt::TextFormat format = Qt::AutoText) {
    QMessageBox box(icon, title, Box_text(text), buttons, parent);
    box.setTextFormat(format);
    if (parent == nullptr || !parent->window()->isVisible()) {
        Centre_on_screen(box);
    }
    return box.exec();
}

}  // namespace

void QtUiServices::Warning(QWidget* parent, const QString& text) {
    Exec_box(QMessageBox::Warning, parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
}

void QtUiServices::Error(QWidget* parent, const QString& title, const QString& text) {
    Exec_box(QMessageBox::Critical, parent, title, text, QMessageBox::Ok);
}

void QtUiServices::Information(QWidget* parent, const QString& title, const QString& text) {
    // The build line names a compiler version such as "12.2.0 <...>"; nothing here is markup.
    Exec_box(QMessageBox::Information, parent, title, text, QMessageBox::Ok, Qt::PlainText);
}

bool QtUiServices::Question(QWidget* parent, const QString& text) {
    return Exec_box(QMessageBox::Question, parent, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUiServices::Beep() { QApplication::beep(); }

std::optional<QString> QtUiServices::Save_file_name(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));  // a name typed without one gets .txt
    dialog.selectFile(proposed);
    dialog.setSizeGripEnabled(true);
    // Replacing an existing file is confirmed by the dialog (its default behaviour).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUiServices::Export_file_name(QWidget* parent, const QString& proposed,
                                                      const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // A name typed without a suffix gets the one of the filter shown, so that the file is
    // written in the kind the user chose.
    const QString proposedSuffix = QFileInfo(proposed).suffix();
    for (const QString& nameFilter : dialog.nameFilters()) {
        if (Filter_suffix(nameFilter).compare(proposedSuffix, Qt::CaseInsensitive) == 0) {
            dialog.selectNameFilter(nameFilter);
        }
    }
    dialog.setDefaultSuffix(Filter_suffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& nameFilter) {
                         dialog.setDefaultSuffix(Filter_suffix(nameFilter));
                     });
    dialog.selectFile(proposed);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::unique_ptr<QPrinter> QtUiServices::Default_printer() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::unique_ptr<QPrinter> QtUiServices::Printer_from_dialog(QWidget* parent) {
    std::unique_ptr<QPrinter> printer = Default_printer();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    return printer;
}

void QtUiServices::Print_preview(QWidget* parent, const std::function<void(QPrinter&)>& paint) {
    std::unique_ptr<QPrinter> printer = Default_printer();
    if (!printer) {
        // Without a printer the preview still shows the pages on the system's default paper.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    QPrintPreviewDialog dialog(printer.get(), parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* pages) { paint(*pages); });
    dialog.exec();
}

}  // namespace norav
