#include "app/run_program.hpp"

#include <QApplication>

#include "app/program_windows.hpp"
#include "worksheet/frm_template.hpp"

namespace norav {

int Run_program(UiServices& ui, const std::filesystem::path& programFolder) {
    // Hiding the main window while the viewer shows a report must not end the program; it ends
    // only on Exit or on the worksheet's close box.
    QApplication::setQuitOnLastWindowClosed(false);

    ProgramWindows windows(ui, programFolder);
    // Not QCoreApplication::quit(): that first closes every visible window and gives up when one
    // refuses, and the results viewer refuses every close request of the window manager.
    QObject::connect(
        &windows, &ProgramWindows::Terminate_requested, qApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);

    windows.Worksheet().show();
    return QApplication::exec();
}

}  // namespace norav
