#pragma once

#include <filesystem>

namespace norav {

// The folder of the running executable.
std::filesystem::path GetProgramFolder();

// Where the saved worksheet file goes. A program run from its build or from a folder of its own
// keeps it beside the executable; an installed one (its executable in the installation's binary
// folder, which is shared and not the user's to write) keeps it in the user's application data
// folder. Both folders are compared as given, so the caller resolves links first.
std::filesystem::path Saved_worksheet_folder_for(const std::filesystem::path& programFolder,
                                                 const std::filesystem::path& installedBinFolder,
                                                 const std::filesystem::path& appDataFolder);

// The rule above for the running program: the binary folder of the installation it was built
// for, and QStandardPaths::AppDataLocation, which is created (0700) when it is chosen and missing.
std::filesystem::path Saved_worksheet_folder();

}  // namespace norav
