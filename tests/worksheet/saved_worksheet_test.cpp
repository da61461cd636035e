#include "worksheet/saved_worksheet.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <iterator>

#include "support/file_size_limit.hpp"
#include "support/temp_folder.hpp"
#include "worksheet/program_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

using tests::Read_bytes;

class SavedWorksheetTest : public ::testing::Test {
  protected:
    tests::TempFolder temp_{"norav-saved"};
    const fs::path& folder_ = temp_.Path();
};

TEST(SavedWorksheetContent, IsEachTextFollowedByOneBlankWithoutLineEnd) {
    EXPECT_EQ(Saved_worksheet_content({"12", "8", "", "30", "41.5", "20", "75", ""}),
              "12 8  30 41.5 20 75  ");
    EXPECT_EQ(Saved_worksheet_content({}), std::string(8, ' '));
    // A pasted text with blanks inside is kept as it is.
    EXPECT_EQ(Saved_worksheet_content({"1 2", "", "", "", "", "", "", ""}), "1 2        ");
}

// Installed means run from the binary folder of the prefix the program was built for; anywhere
// else (its build, a folder of its own, a similar-looking path) it keeps the file beside itself.
TEST(SavedWorksheetFolder, IsTheUsersDataFolderOnlyWhenRunFromTheInstalledBinFolder) {
    const fs::path data = "/home/u/.local/share/NORAV_Zorevudo";
    const struct {
        fs::path Program;
        fs::path Installed;
        fs::path Expected;
    } cases[] = {
        {"/usr/bin", "/usr/bin", data},
        {"/usr/bin/", "/usr/bin", data},
        {"/usr/local/bin", "/usr/local/bin", data},
        {"/opt/norav/bin", "/opt/norav/./bin/", data},
        {"/usr/local/bin", "/usr/bin", "/usr/local/bin"},
        {"/home/u/build/src/app", "/usr/local/bin", "/home/u/build/src/app"},
        {"/usr/bin/tools", "/usr/bin", "/usr/bin/tools"},
        {"/usr/bin2", "/usr/bin", "/usr/bin2"},
        {"/usr", "/usr/bin", "/usr"},
        {"/home/u/norav", "", "/home/u/norav"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Saved_worksheet_folder_for(c.Program, c.Installed, data), c.Expected)
            << c.Program << " installed in " << c.Installed;
    }
}

TEST_F(SavedWorksheetTest, LivesInTheProgramFolderUnderItsName) {
    EXPECT_EQ(Saved_worksheet_path(folder_), folder_ / "NORAV_Zorevudo.txt");
}

TEST_F(SavedWorksheetTest, SavingReplacesTheWholeFile) {
    {
        std::ofstream old(Saved_worksheet_path(folder_), std::ios::binary);
        old << "an older and much longer content than the new one";
    }
    Save_worksheet_file(folder_, {"5", "", "", "", "", "", "", ""});
    EXPECT_EQ(Read_bytes(Saved_worksheet_path(folder_)), "5        ");
}

TEST_F(SavedWorksheetTest, DeleteRemovesTheFileAndIsSilentWithoutOne) {
    Save_worksheet_file(folder_, {});
    Delete_worksheet_file(folder_);
    EXPECT_FALSE(fs::exists(Saved_worksheet_path(folder_)));
    Delete_worksheet_file(folder_);  // nothing there: no error
    EXPECT_NO_THROW(Open_and_close_worksheet_file(folder_));
}

TEST_F(SavedWorksheetTest, AFolderThatCannotBeWrittenIsAFileError) {
    // A path below a regular file cannot hold a file, even for a privileged user.
    const fs::path notAFolder = folder_ / "plain-file";
    std::ofstream(notAFolder) << "x";
    try {
        Save_worksheet_file(notAFolder, {});
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("NORAV_Zorevudo.txt"), std::string::npos);
    }
}

// The folder removed after start-up is made again; one that cannot be made is named with the
// system's reason, not reported as a missing file. A file where a folder should be stops even a
// privileged user, whom permissions would not.
TEST_F(SavedWorksheetTest, AMissingFolderIsMadeAndOneThatCannotBeIsNamedWithItsReason) {
    const struct {
        const char* Blocker;  // a plain file put at this place below the private folder, or none
        fs::path Folder;      // the program folder, below the private folder
        const char* Reason;   // of the FileError; empty: the save succeeds
    } cases[] = {
        {nullptr, "gone", ""},
        {nullptr, "gone/and/deeper", ""},
        {"blocked", "blocked", "Not a directory"},
        {"blocked", "blocked/below", "Not a directory"},
    };
    for (const auto& c : cases) {
        const tests::TempFolder temp("norav-folder");
        if (c.Blocker != nullptr) temp.Write(c.Blocker, "x");
        const fs::path folder = temp.Path() / c.Folder;
        const std::string what = folder.string();
        if (*c.Reason == '\0') {
            ASSERT_NO_THROW(Save_worksheet_file(folder, {"7", "", "", "", "", "", "", ""})) << what;
            EXPECT_EQ(Read_bytes(Saved_worksheet_path(folder)), "7        ") << what;
            // Made for the user alone, as the data folder is: the scores are a patient's.
            for (fs::path made = folder; made != temp.Path(); made = made.parent_path()) {
                EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
            }
            continue;
        }
        try {
            Save_worksheet_file(folder, {});
            ADD_FAILURE() << "no FileError for " << what;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot create folder " + what + " for file NORAV_Zorevudo.txt: " + c.Reason);
        }
        EXPECT_TRUE(fs::is_regular_file(temp.Path() / c.Blocker)) << what;
    }
}

TEST_F(SavedWorksheetTest, AnEmptyFolderInPlaceOfTheFileIsNeitherDeletedNorReplaced) {
    const fs::path path = Saved_worksheet_path(folder_);
    fs::create_directory(path);
    Delete_worksheet_file(folder_);
    EXPECT_TRUE(fs::is_directory(path));
    try {
        Save_worksheet_file(folder_, {});
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(SavedWorksheetTest, AFolderInPlaceOfTheFileCannotBeOpenedNorReplaced) {
    fs::create_directories(Saved_worksheet_path(folder_) / "inside");
    EXPECT_THROW(Open_and_close_worksheet_file(folder_), FileError);
    EXPECT_THROW(Save_worksheet_file(folder_, {}), FileError);
}

// A disk that fills up part of the way through the new content leaves the earlier file whole,
// and nothing else in the folder.
TEST_F(SavedWorksheetTest, AFullDiskLeavesTheEarlierFile) {
    Save_worksheet_file(folder_, {"12", "8", "", "30", "41.5", "20", "75", ""});
    {
        const FileSizeLimit limit(4);
        EXPECT_THROW(Save_worksheet_file(folder_, {"120", "80", "", "", "", "", "", ""}),
                     FileError);
    }
    EXPECT_EQ(Read_bytes(Saved_worksheet_path(folder_)), "12 8  30 41.5 20 75  ");
    int entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(folder_)) ++entries;
    EXPECT_EQ(entries, 1);
}

// A FIFO or a device of that name is never opened (a FIFO would wait for a writer for ever),
// replaced or removed: start-up and Compute report it by name.
TEST_F(SavedWorksheetTest, ASpecialFileOfThatNameIsAnErrorAndStays) {
    const fs::path path = Saved_worksheet_path(folder_);
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "device");
        fs::remove(path);
        const int made =
            fifo ? mkfifo(path.c_str(), 0600) : mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3));
        if (made != 0) GTEST_SKIP() << "cannot make a special file here";
        for (const auto& action : {
                 +[](const fs::path& f) { Open_and_close_worksheet_file(f); },
                 +[](const fs::path& f) { Save_worksheet_file(f, {}); },
             }) {
            try {
                action(folder_);
                FAIL() << "no FileError";
            } catch (const FileError& error) {
                EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
            }
        }
        Delete_worksheet_file(folder_);
        const fs::file_status status = fs::symlink_status(path);
        EXPECT_TRUE(fifo ? fs::is_fifo(status) : fs::is_character_file(status));
    }
}

}  // namespace
}  // namespace norav::tests
