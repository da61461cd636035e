/*
 * Drives Save_report_file through a fixture that gives the test a fresh temporary folder. The
 * successful saves compare the raw bytes on disk, which shows the line ends and any remains of
 * older content. The failing saves go through Error_of, which turns a FileError into its message,
 * and then look at the folder to see that the earlier content stands and nothing was left beside
 * it.
 */
#include "results/report_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "support/file_size_limit.hpp"
#include "support/temp_folder.hpp"
#include "ui/file_error.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

using tests::Read_bytes;

class ReportFileTest : public ::testing::Test {
  protected:
    tests::TempFolder temp_{"norav-report"};
    // Refers to the path held by temp_, so temp_ must stay declared before it.
    const fs::path& folder_ = temp_.Path();
};

TEST_F(ReportFileTest, PutsCarriageReturnAndLineFeedBetweenLinesAndNoneAtTheEnd) {
    const struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\nb", "a\r\nb"},
        {"\nTITLE\n\n", "\r\nTITLE\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder_ / "results.txt";
        Save_report_file(file, c.text);
        EXPECT_EQ(Read_bytes(file), c.bytes) << c.text;
    }
}

TEST_F(ReportFileTest, ReplacesAnExistingFileWhole) {
    const fs::path file = folder_ / "results";
    // Longer than the new text, so a save that overwrote without truncating would leave a visible
    // tail.
    std::ofstream(file) << "a much longer older text";
    Save_report_file(file, "new");
    EXPECT_EQ(Read_bytes(file), "new");
}

// Gives an empty string when the save succeeds, so a search for the path in it then fails the
// test.
std::string Error_of(const fs::path& path, std::string_view text) {
    try {
        Save_report_file(path, text);
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

TEST_F(ReportFileTest, AFailedWriteLeavesTheEarlierFileWholeAndNamesThePath) {
    const fs::path file = folder_ / "results.txt";
    const std::string earlier(300, 'e');
    std::ofstream(file, std::ios::binary) << earlier;
    std::string message;
    {
        // The earlier 300 characters are written before the limit of 100 applies. The block ends
        // the limit's life before the checks.
        const FileSizeLimit limit(100);
        message = Error_of(file, std::string(5000, 'n'));
    }
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(Read_bytes(file), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(ReportFileTest, AFolderInPlaceOfTheFileStaysAndTheErrorNamesIt) {
    const fs::path target = folder_ / "results.txt";
    // The inner folder keeps the target from being empty, so a plain remove could not clear it out
    // of the way.
    fs::create_directories(target / "inside");
    const std::string message = Error_of(target, "text");
    EXPECT_NE(message.find(target.string()), std::string::npos) << message;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(ReportFileTest, AFileThatCannotBeCreatedIsAFileError) {
    const fs::path plainFile = folder_ / "plain-file";
    std::ofstream(plainFile) << "x";
    EXPECT_THROW(Save_report_file(plainFile / "results.txt", "text"), FileError);
}

}  // namespace
}  // namespace norav::tests
