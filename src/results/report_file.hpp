#pragma once

#include <filesystem>
#include <string_view>

namespace norav {

// Writes the viewer's text to a file, replacing any file of that name: the lines (separated by
// '\n' in the text) are written with a carriage return and line feed between them and no line
// end after the last. An earlier file is replaced only by a complete one (Write_file_atomically);
// throws FileError, naming the path, when the file cannot be created or written.
void Save_report_file(const std::filesystem::path& path, std::string_view text);

}  // namespace norav
