#pragma once

#include <filesystem>

namespace norav {

class UiServices;

// Creates the program's two windows, shows the worksheet and runs the event loop of the
// QApplication, which must exist, until the user ends the program. Returns the loop's status.
int Run_program(UiServices& ui, const std::filesystem::path& programFolder);

}  // namespace norav
