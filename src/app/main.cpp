// Start-up of the desktop program: the application object, the worksheet (the main window), the
// hidden results viewer, then the event loop until the user ends the program.
#include <QApplication>

#include "app/instance_slot.hpp"
#include "app/program_identity.hpp"
#include "app/run_program.hpp"
#include "app/saved_worksheet_place.hpp"
#include "ui/qt_ui_services.hpp"
#include "ui/window_placement.hpp"

int main(int argc, char* argv[]) {
    // The global texts and the distribution library's generator are set up statically, before
    // this point.
    QApplication app(argc, argv);
    norav::Set_program_identity();
    // A second instance opens its windows a little lower and to the right, so that both show.
    const norav::InstanceSlot instance(norav::Instance_lock_folder());
    norav::Set_placement_offset(norav::Instance_offset(instance.Number()));
    norav::QtUiServices ui;
    return norav::Run_program(ui, norav::Platform_saved_worksheet_folder());
}
