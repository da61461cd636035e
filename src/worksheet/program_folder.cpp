#include "worksheet/program_folder.hpp"

#include <QCoreApplication>
#include <QStandardPaths>
#include <system_error>

#include "files/file_write_error.hpp"
#include "files/private_folder.hpp"

namespace norav {

namespace {

// "/usr/bin/" and "/usr/bin" name the same folder.
std::filesystem::path Without_trailing_separator(const std::filesystem::path& folder) {
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

// The folder itself when it does not exist yet or cannot be resolved.
std::filesystem::path Resolved(const std::filesystem::path& folder) {
    std::error_code ignored;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, ignored);
    return resolved.empty() ? folder : resolved;
}

}  // namespace

std::filesystem::path GetProgramFolder() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
}

std::filesystem::path Saved_worksheet_folder_for(const std::filesystem::path& programFolder,
                                                 const std::filesystem::path& installedBinFolder,
                                                 const std::filesystem::path& appDataFolder) {
    const bool installed =
        !installedBinFolder.empty() &&
        Without_trailing_separator(programFolder) == Without_trailing_separator(installedBinFolder);
    return installed ? appDataFolder : programFolder;
}

std::filesystem::path Saved_worksheet_folder() {
    const std::filesystem::path programFolder = GetProgramFolder();
    const std::filesystem::path appData =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    const std::filesystem::path folder = Saved_worksheet_folder_for(
        Resolved(programFolder), Resolved(NORAV_INSTALLED_BIN_FOLDER), appData);
    if (folder == appData) {
        // The user's own: the saved scores are no one else's to read. A folder that cannot be
        // made shows as the saved file's error at the first Compute.
        try {
            Make_private_folder(appData);
        } catch (const FileWriteError&) {
        }
    }
    return folder;
}

}  // namespace norav
