#include "app/saved_worksheet_place.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

// The probe makes a file only where one can be made, and leaves nothing behind.
TEST(SavedWorksheetPlace, FolderTakesNewFilesWhereAFileCanBeMade) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const fs::path folder = temporary.path().toStdString();
    EXPECT_TRUE(Folder_takes_new_files(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    EXPECT_FALSE(Folder_takes_new_files(folder / "missing"));
    QFile plain(QString::fromStdString((folder / "plain").string()));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(Folder_takes_new_files(folder / "plain"));
}

// The folder chosen by a user who is not root (root writes anywhere): the program's folder when
// that user may write there, the local data folder when not. Run in a child process, which drops
// to the unprivileged user when the tests run as root. Empty when that user cannot reach the
// folder at all (a temporary folder inside a private one).
fs::path Chosen_as_unprivileged_user(const fs::path& programFolder, const fs::path& local) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (::access(programFolder.c_str(), X_OK) != 0) _exit(4);
        _exit(Portable_or_local_folder(programFolder, local) == programFolder ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    switch (WEXITSTATUS(status)) {
        case 0:
            return programFolder;
        case 1:
            return local;
        case 4:
            return {};
        default:
            ADD_FAILURE() << "the child could not drop its privileges";
            return {};
    }
}

TEST(SavedWorksheetPlace, UnwritableProgramFolderSendsTheFileToTheLocalDataFolder) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const fs::path root = temporary.path().toStdString();
    const fs::path portable = root / "portable";
    const fs::path installed = root / "installed";
    const fs::path local = root / "local";
    fs::create_directory(portable);
    fs::create_directory(installed);
    using fs::perms;
    fs::permissions(root, perms::owner_all | perms::group_read | perms::group_exec |
                              perms::others_read | perms::others_exec);
    fs::permissions(portable, perms::all);
    fs::permissions(installed, perms::owner_read | perms::owner_exec | perms::group_read |
                                   perms::group_exec | perms::others_read | perms::others_exec);

    const fs::path portableChoice = Chosen_as_unprivileged_user(portable, local);
    if (portableChoice.empty()) {
        fs::permissions(installed, perms::owner_all);
        GTEST_SKIP() << "the unprivileged user cannot reach " << root;
    }
    EXPECT_EQ(portableChoice, portable);
    EXPECT_EQ(Chosen_as_unprivileged_user(installed, local), local);
    EXPECT_TRUE(fs::is_empty(portable));
    fs::permissions(installed, perms::owner_all);
}

}  // namespace
}  // namespace norav::tests
