#pragma once

#include <filesystem>
#include <string_view>

namespace norav {

// Writes bytes as the whole content of the file, through a ReplacementFile: the earlier file is
// replaced only by the complete new content, keeping its permissions and owner, and a link is
// followed. Throws FileWriteError.
void Write_whole_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace norav
