#include "worksheet/saved_worksheet.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "files/file_write_error.hpp"
#include "files/private_folder.hpp"
#include "scoring/program_texts.hpp"
#include "ui/atomic_file.hpp"

namespace norav {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// A folder, a FIFO, a device or a socket of that name is never opened, replaced or removed:
// opening a FIFO would wait for a writer, and a rename would put a file in place of the node.
void Refuse_special_file(const std::filesystem::path& path, const char* what) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return;
    const std::string reason =
        std::filesystem::is_directory(status) ? Reason(EISDIR) : "Not a regular file";
    throw FileError(std::string(what) + " " + path.string() + ": " + reason);
}

// The folder may have gone since start-up (removed by a clean-up, say); it is made again, only
// for the user as the data folder is, and when it cannot be, the error says so rather than that
// the file is missing.
void Make_folder(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    try {
        Make_private_folder(folder);
    } catch (const FileWriteError& e) {
        throw FileError("Cannot create folder " + folder.string() + " for file " +
                        std::string(DataFileName) + ": " + e.Reason());
    }
}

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
    Make_folder(programFolder);
    const std::filesystem::path path = Saved_worksheet_path(programFolder);
    Refuse_special_file(path, "Cannot create file");
    // Replaces the earlier file as deleting it and creating it anew would, but only once the new
    // content is written whole: a full disk leaves the earlier file, never less.
    Write_file_atomically(path, Saved_worksheet_content(texts));
}

void Delete_worksheet_file(const std::filesystem::path& programFolder) noexcept {
    const std::filesystem::path path = Saved_worksheet_path(programFolder);
    std::error_code ignored;
    // std::filesystem::remove would also take an empty folder, a FIFO or a device node of that
    // name; only a file (or a link in its place) goes.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ignored);
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_symlink(status)) return;
    std::filesystem::remove(path, ignored);
}

void Open_and_close_worksheet_file(const std::filesystem::path& programFolder) {
    const std::filesystem::path path = Saved_worksheet_path(programFolder);
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return;
    }
    Refuse_special_file(path, "Cannot open file");
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw FileError("Cannot open file " + path.string() + ": " + Reason(errno));
    }
}

}  // namespace norav
