#pragma once

#include <filesystem>

namespace norav {

// Whether a new file can be made in the folder: tried with a temporary file, which is removed at
// once, since on Windows the folder's access list decides and no attribute tells.
bool Folder_takes_new_files(const std::filesystem::path& folder);

// Where a Windows build keeps the saved worksheet file: beside the program when its folder takes
// new files (a copy unpacked where the user may write), else the user's local application data
// folder ("%LOCALAPPDATA%\NORAV_Zorevudo"), as for a copy installed under Program Files.
std::filesystem::path Portable_or_local_folder(const std::filesystem::path& programFolder,
                                               const std::filesystem::path& localDataFolder);

// The saved worksheet's folder for the running program on this platform: the rule above on
// Windows, Saved_worksheet_folder() elsewhere. A local data folder that is chosen and missing is
// made; one that cannot be made shows as the saved file's error at the first Compute.
std::filesystem::path Platform_saved_worksheet_folder();

}  // namespace norav
