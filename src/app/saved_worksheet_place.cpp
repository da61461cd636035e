/*
 * Picks the folder that holds the saved worksheet file. On Windows a trial file decides between
 * the program's own folder and the user's local data folder, which is created when chosen; on
 * other platforms Saved_worksheet_folder() answers alone. Paths cross between Qt and the standard
 * library as UTF-16.
 */
#include "app/saved_worksheet_place.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "files/file_write_error.hpp"
#include "files/private_folder.hpp"
#include "worksheet/program_folder.hpp"

namespace norav {

namespace {

QString Qt_path(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.generic_u16string());
}

#ifdef _WIN32
// Through UTF-16, which a Windows path holds without loss whatever the user's code page.
std::filesystem::path Std_path(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}
#endif

}  // namespace

bool Folder_takes_new_files(const std::filesystem::path& folder) {
    // Qt replaces the X's to make an unused name, so no existing file is touched; the probe's
    // destructor removes the file on return.
    QTemporaryFile probe(QDir(Qt_path(folder)).filePath(QStringLiteral("write-test-XXXXXX")));
    return probe.open();
}

std::filesystem::path Portable_or_local_folder(const std::filesystem::path& programFolder,
                                               const std::filesystem::path& localDataFolder) {
    return Folder_takes_new_files(programFolder) ? programFolder : localDataFolder;
}

std::filesystem::path Platform_saved_worksheet_folder() {
#ifdef _WIN32
    // GenericDataLocation is the user's local application data folder on Windows.
    const std::filesystem::path local =
        Std_path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) /
        Std_path(QCoreApplication::applicationName());
    const std::filesystem::path folder =
        Portable_or_local_folder(Std_path(QCoreApplication::applicationDirPath()), local);
    if (folder == local) {
        // A FileWriteError is swallowed and the path returned all the same, so the caller may get
        // a folder that does not exist.
        try {
            Make_private_folder(local);
        } catch (const FileWriteError&) {
        }
    }
    return folder;
#else
    return Saved_worksheet_folder();
#endif
}

}  // namespace norav
