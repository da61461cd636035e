#pragma once

#include <filesystem>
#include <string_view>

namespace norav {

// Writes bytes to a file, replacing any file of that name only once the new content is complete:
// the bytes go to a temporary file in the same folder, which is then renamed over the target.
// On any failure the temporary file is removed, an earlier file of that name is left as it was,
// and FileError is thrown with a message that names the path and the system's reason.
void Write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace norav
