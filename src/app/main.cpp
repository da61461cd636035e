// Start-up of the desktop program: the application object, the worksheet (the main window), the
// hidden results viewer, then the event loop until the user ends the program.
#include <QApplication>

#include "app/run_program.hpp"
#include "ui/qt_ui_services.hpp"
#include "worksheet/program_folder.hpp"

int main(int argc, char* argv[]) {
    // The global texts and the distribution library's generator are set up statically, before
    // this point.
    QApplication app(argc, argv);
    norav::QtUiServices ui;
    return norav::Run_program(ui, norav::Saved_worksheet_folder());
}
