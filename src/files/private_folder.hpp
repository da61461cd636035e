#pragma once

#include <filesystem>

namespace norav {

// Makes the folder and any missing folders above it, each readable only by the user (0700; on
// Windows as the system makes folders). A folder that exists is left as it is. Throws
// FileWriteError (FileStep::Folder) naming the folder when one cannot be made.
void Make_private_folder(const std::filesystem::path& folder);

}  // namespace norav
