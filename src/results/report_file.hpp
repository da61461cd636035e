#pragma once

#include <QDateTime>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace norav {

// Writes the viewer's text to a file, replacing any file of that name: the lines (separated by
// '\n' in the text) are written with a carriage return and line feed between them and no line
// end after the last. An earlier file is replaced only by a complete one (Write_file_atomically);
// throws FileError, naming the path, when the file cannot be created or written.
void Save_report_file(const std::filesystem::path& path, std::string_view text);

// The name Save Output proposes for a case: the date and time of its Compute, then the first word
// of its notes when there is one, with .txt: "2026-03-09_1405_Case17.txt". Of that word only
// letters, digits, '-' and '_' are kept, so that the name is one every file system takes.
QString Report_file_name(const QDateTime& computedAt, const std::vector<std::string>& noteLines);

}  // namespace norav
