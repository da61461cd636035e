#include "batch/error_text.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

// Words that show the remedy's data as it reached them.
std::string Shown(const Remedy& remedy) {
    return " [" + std::to_string(static_cast<int>(remedy.Kind)) + " " + remedy.Value + "]";
}

std::string Reading_error(const std::string& bytes, TextEncoding encoding,
                          const RemedyWording& words) {
    std::istringstream in(bytes);
    CsvReader reader(in, CsvReader::DetectDelimiter, encoding);
    CsvRecord record;
    try {
        while (reader.Next(record)) {
        }
    } catch (const std::exception& e) {
        return Error_text(e, words);
    }
    return {};
}

// The readers give the remedy as data; the front end's words for it go after the reason, and a
// front end without words says the reason alone.
TEST(ErrorText, TheRemedyIsWordedAfterTheReason) {
    const std::string windows = "id,n\nJos\xE9,1\n";
    const std::string reason = "line 2, byte offset 8: the byte 0xE9 is not valid UTF-8";
    const int encoding = static_cast<int>(RemedyKind::Encoding);
    EXPECT_EQ(Reading_error(windows, TextEncoding::Detect, Shown),
              reason + " [" + std::to_string(encoding) + " windows-1252]");
    EXPECT_EQ(Reading_error(windows, TextEncoding::Detect, {}), reason);
    EXPECT_EQ(Reading_error("id,n\nab\x81,1\n", TextEncoding::Windows1252, Shown),
              "line 2, byte offset 7: the byte 0x81 stands for no character in Windows-1252; the "
              "file is in another code page [" +
                  std::to_string(encoding) + " latin-1]");
    EXPECT_EQ(Error_text(InputError("row 2 is too long"), Shown), "row 2 is too long");
    EXPECT_EQ(Error_text(std::runtime_error("cannot read"), Shown), "cannot read");
}

}  // namespace
}  // namespace norav::tests
