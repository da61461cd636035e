#pragma once

#include <filesystem>

namespace norav {

// The folder of the running executable, where the saved worksheet file is written.
std::filesystem::path GetProgramFolder();

}  // namespace norav
