// Start-up of the desktop program: the application object, the worksheet (the main window), the
// hidden results viewer, then the event loop until the user ends the program.
#include <QApplication>

#include "app/program_windows.hpp"
#include "app/qt_ui_services.hpp"
#include "results/frm_template_results.hpp"
#include "worksheet/frm_template.hpp"
#include "worksheet/program_folder.hpp"

int main(int argc, char* argv[]) {
    // The global texts and the distribution library's generator are set up statically, before
    // this point.
    QApplication app(argc, argv);
    // Hiding the main window while the viewer shows a report must not end the program; it ends
    // only on Exit or on the worksheet's close box.
    QApplication::setQuitOnLastWindowClosed(false);

    norav::QtUiServices ui;
    norav::ProgramWindows windows(ui, norav::GetProgramFolder());
    QObject::connect(&windows, &norav::ProgramWindows::Terminate_requested, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);

    windows.Worksheet().show();
    return QApplication::exec();
}
