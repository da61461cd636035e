#pragma once

#include <filesystem>
#include <string_view>

namespace norav {

// Writes bytes to a file, replacing any file of that name only once the new content is complete
// (Write_whole_file): a replaced file keeps its permissions and owner, a link is followed and
// stays, a file the user could not write is refused, and a save killed midway leaves nothing.
// On any failure an earlier file of that name is left as it was and FileError is thrown with a
// message that names the path and the system's reason.
void Write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace norav
