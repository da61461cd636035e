#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norav {

// A named temporary file beside a target: "." and the start of the target's name, ".norav-",
// the writing process's id, "-", a tag of this computer's name and "-", then eight random
// letters or digits. The process id lets a later write tell a leftover of a run that ended
// from the file of a run still writing; the computer's tag keeps it from judging the processes
// of another computer that shares the folder.
std::string Temporary_name_for(const std::filesystem::path& target);

// Which process wrote a temporary file of that name, when it is one of this computer's.
std::optional<long long> Temporary_file_writer(std::string_view name);

// Removes from the folder (not from folders below it) the plain files with a temporary file's
// name whose writer is no longer running on this computer. Failures are silent.
void Remove_leftover_temporary_files(const std::filesystem::path& folder) noexcept;

}  // namespace norav
