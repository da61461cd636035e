#pragma once

#include <filesystem>
#include <string_view>

namespace norav {

// Writes bytes to a file, replacing any file of that name only once the new content is complete:
// the bytes go to a temporary file in the same folder, which is then renamed over the target.
// On any failure the temporary file is removed, an earlier file of that name is left as it was,
// and FileError is thrown with a message that names the path and the system's reason. A save
// killed midway leaves its temporary file; the next save into that folder removes it.
void Write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// The name of a temporary file of Write_file_atomically: the target's name followed by
// ".norav-save-" and nine digits.
bool Is_temporary_file_name(std::string_view name);

// Removes from the folder (not from folders below it) the plain files with a temporary file's
// name that were last written before this run of the program began; younger ones may belong to
// a save in progress, of this run or of another instance. Failures are silent.
void Remove_leftover_temporary_files(const std::filesystem::path& folder) noexcept;

}  // namespace norav
