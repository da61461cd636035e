#include "results/report_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "worksheet/file_error.hpp"

namespace norav {
namespace {

namespace fs = std::filesystem;

std::string Read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ReportFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        folder_ = fs::temp_directory_path() / ("norav-report-" + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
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
    std::ofstream(file) << "a much longer older text";
    Save_report_file(file, "new");
    EXPECT_EQ(Read_bytes(file), "new");
}

TEST_F(ReportFileTest, AFileThatCannotBeCreatedIsAFileError) {
    const fs::path plainFile = folder_ / "plain-file";
    std::ofstream(plainFile) << "x";
    EXPECT_THROW(Save_report_file(plainFile / "results.txt", "text"), FileError);
}

}  // namespace
}  // namespace norav
