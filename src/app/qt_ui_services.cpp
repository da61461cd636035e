#include "app/qt_ui_services.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

namespace norav {

namespace {

// Message lines are joined by a bare carriage return, which a Qt box does not break at.
QString Box_text(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace

void QtUiServices::Warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Warning"), Box_text(text));
}

void QtUiServices::Error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, Box_text(text));
}

bool QtUiServices::Question(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QStringLiteral("Confirm"), Box_text(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUiServices::Beep() { QApplication::beep(); }

std::optional<QString> QtUiServices::SaveFileName(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    dialog.setDefaultSuffix(QString());  // the name is used exactly as typed
    dialog.selectFile(proposed);
    dialog.setSizeGripEnabled(true);
    // Replacing an existing file is confirmed by the dialog (its default behaviour).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::unique_ptr<QPrinter> QtUiServices::DefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

}  // namespace norav
