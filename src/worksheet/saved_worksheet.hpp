#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "ui/file_error.hpp"

namespace norav {

// The worksheet's test-column texts: rows 1 to 7, then the (hidden) age field.
using WorksheetTestTexts = std::array<std::string, 8>;

// Where the saved worksheet file lives: DataFileName in the program's folder.
std::filesystem::path Saved_worksheet_path(const std::filesystem::path& programFolder);

// The file's bytes: each text as typed followed by one blank, and no line end.
std::string Saved_worksheet_content(const WorksheetTestTexts& texts);

// Replaces the file with the given texts, making the folder first when it is missing. The new
// content is written beside the file and renamed over it, so a failed write leaves the earlier
// file as it was. Throws FileError, naming the folder or
// the file and the system's reason, when the folder cannot be made, the file cannot be written,
// or a folder or a special file (FIFO, device, socket) has that name.
void Save_worksheet_file(const std::filesystem::path& programFolder,
                         const WorksheetTestTexts& texts);

// Deletes the file if it exists; a failure is silent and leaves the file. A folder or a special
// file of that name is never removed.
void Delete_worksheet_file(const std::filesystem::path& programFolder) noexcept;

// Opens an existing file for reading and closes it again (its values are never read). Throws
// FileError when the file exists but cannot be opened; a folder or a special file of that name
// is never opened.
void Open_and_close_worksheet_file(const std::filesystem::path& programFolder);

}  // namespace norav
