// Renders the worksheet and the results viewer to PNG files for the documentation: fills the
// worksheet with an example case, grabs it, computes, and grabs the viewer with its report and
// then with its change profile.
// Usage: norav_grab_windows <worksheet.png> <viewer.png> <profile.png>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/program_windows.hpp"
#include "results/frm_template_results.hpp"
#include "ui/ui_services.hpp"
#include "worksheet/frm_template.hpp"
#include "worksheet/notes_memo.hpp"
#include "worksheet/score_field.hpp"

namespace {

// No box may block an unattended run: every message goes to standard error.
class ConsoleServices final : public norav::UiServices {
  public:
    void Warning(QWidget*, const QString& text) override { Print(text); }
    void Error(QWidget*, const QString&, const QString& text) override { Print(text); }
    void Information(QWidget*, const QString&, const QString& text) override { Print(text); }
    bool Question(QWidget*, const QString&) override { return false; }
    void Beep() override {}
    std::optional<QString> Save_file_name(QWidget*, const QString&) override { return {}; }
    std::optional<QString> Export_file_name(QWidget*, const QString&, const QString&) override {
        return {};
    }
    std::unique_ptr<QPrinter> Default_printer() override { return nullptr; }
    std::unique_ptr<QPrinter> Printer_from_dialog(QWidget*) override { return nullptr; }
    void Print_preview(QWidget*, const std::function<void(QPrinter&)>&) override {}

  private:
    static void Print(const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(QString(text).replace('\r', '\n')));
    }
};

bool Save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    return window.grab().save(path);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <worksheet.png> <viewer.png> <profile.png>\n", argv[0]);
        return 2;
    }
    const QString worksheetPng = QString::fromLocal8Bit(argv[1]);
    const QString viewerPng = QString::fromLocal8Bit(argv[2]);
    const QString profilePng = QString::fromLocal8Bit(argv[3]);

    QTemporaryDir folder;  // the example's saved worksheet file goes here, not next to the tool
    ConsoleServices ui;
    norav::ProgramWindows windows(ui, QDir(folder.path()).absolutePath().toStdString());
    norav::TfrmTemplate& worksheet = windows.Worksheet();
    worksheet.show();

    const char* tests[] = {"40", "20", "30", "25", "48", "30", "55"};
    const char* retests[] = {"45", "30", "35", "", "52", "35", "60"};
    for (int row = 1; row <= 7; ++row) {
        QTest::keyClicks(worksheet.Test_field(row), QString::fromLatin1(tests[row - 1]));
        QTest::keyClicks(worksheet.Retest_field(row), QString::fromLatin1(retests[row - 1]));
    }
    worksheet.Notes()->setPlainText(QStringLiteral("Case 0815, tested 3 March, retested 9 June"));
    worksheet.Test_field(1)->setFocus();
    if (!Save(worksheet, worksheetPng)) {
        return 1;
    }
    worksheet.cmdComputeClick();
    norav::TfrmTemplateResults& viewer = windows.Viewer();
    if (!viewer.isVisible()) {
        return 1;
    }
    viewer.Results()->moveCursor(QTextCursor::Start);
    if (!Save(viewer, viewerPng)) {
        return 1;
    }
    viewer.Page_tabs()->setCurrentIndex(1);
    return Save(viewer, profilePng) ? 0 : 1;
}
