#include "results/report_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/temp_folder.hpp"
#include "worksheet/file_error.hpp"

namespace norav {
namespace {

namespace fs = std::filesystem;

using test_support::Read_bytes;

class ReportFileTest : public ::testing::Test {
  protected:
    test_support::TempFolder temp_{"norav-report"};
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
