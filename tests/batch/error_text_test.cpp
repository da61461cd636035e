#include "batch/error_text.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

std::string Reading_error(const std::string& bytes, TextEncoding encoding) {
    std::istringstream in(bytes);
    CsvReader reader(in, CsvReader::DetectDelimiter, encoding);
    CsvRecord record;
    try {
        while (reader.Next(record)) {
        }
    } catch (const std::exception& e) {
        return Error_text(e);
    }
    return {};
}

// The readers give the remedy as data; the scorer's messages say it after the reason.
TEST(ErrorText, TheRemedyIsSaidAfterTheReason) {
    EXPECT_EQ(Reading_error("id,n\nJos\xE9,1\n", TextEncoding::Detect),
              "line 2, byte offset 8: the byte 0xE9 is not valid UTF-8; a file saved in a Windows "
              "encoding (as a spreadsheet program's CSV export often is) is read with --encoding "
              "windows-1252");
    EXPECT_EQ(Reading_error("id,n\nab\x81,1\n", TextEncoding::Windows1252),
              "line 2, byte offset 7: the byte 0x81 stands for no character in Windows-1252; the "
              "file is in another code page (--encoding latin-1 reads every byte as the character "
              "of its number)");
    EXPECT_EQ(Error_text(InputError("row 2 is too long")), "row 2 is too long");
    EXPECT_EQ(Error_text(std::runtime_error("cannot read")), "cannot read");
}

}  // namespace
}  // namespace norav::tests
