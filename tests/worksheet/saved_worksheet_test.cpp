#include "worksheet/saved_worksheet.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/temp_folder.hpp"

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

}  // namespace
}  // namespace norav::tests
