#include "worksheet/saved_worksheet.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "scoring/program_texts.hpp"

namespace norav {

namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::filesystem::path Saved_worksheet_path(const std::filesystem::path& programFolder) {
    return programFolder / std::filesystem::path(std::string(DataFileName));
}

std::string Saved_worksheet_content(const WorksheetTestTexts& texts) {
    std::string content;
    for (const std::string& text : texts) {
        content += text;
        content += ' ';
    }
    return content;
}

void Save_worksheet_file(const std::filesystem::path& programFolder,
                         const WorksheetTestTexts& texts) {
    const std::filesystem::path path = Saved_worksheet_path(programFolder);
    Delete_worksheet_file(programFolder);

    const std::string content = Saved_worksheet_content(texts);
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        throw FileError("Cannot create file " + path.string() + ": " + Reason(errno));
    }
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    if (!file) {
        throw FileError("Cannot write file " + path.string() + ": " + Reason(errno));
    }
}

void Delete_worksheet_file(const std::filesystem::path& programFolder) noexcept {
    const std::filesystem::path path = Saved_worksheet_path(programFolder);
    std::error_code ignored;
    // std::filesystem::remove would also take an empty folder of that name; only a file goes.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) return;
    std::filesystem::remove(path, ignored);
}

void Open_and_close_worksheet_file(const std::filesystem::path& programFolder) {
    const std::filesystem::path path = Saved_worksheet_path(programFolder);
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return;
    }
    if (std::filesystem::is_directory(path, ignored)) {
        throw FileError("Cannot open file " + path.string() + ": " + Reason(EISDIR));
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw FileError("Cannot open file " + path.string() + ": " + Reason(errno));
    }
}

}  // namespace norav
