#include "cli/diagnostic_words.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "batch/error_text.hpp"
#include "support/wordings_table.hpp"
#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

// Every remedy of the table in the command line's words; norav_score_process_test.cpp holds
// them where the program prints them.
TEST(DiagnosticWords, TheCommandLineSaysEachRemedyAsTheTableHasIt) {
    const std::vector<Wording> rows = Read_wordings(NORAV_WORDINGS);
    ASSERT_FALSE(rows.empty());
    for (const Wording& row : rows) {
        EXPECT_EQ(Command_line_words(Remedy_of(row)), row.at("cli"))
            << row.at("remedy") << " " << row.at("value");
    }
    EXPECT_EQ(Command_line_words({}), "");
}

// A missing-value code is given to --na as one word of the shell: quoted where the shell would
// read a character of it otherwise.
TEST(DiagnosticWords, TheCodeToAddIsOneShellWord) {
    const struct {
        std::string Code;
        std::string Word;
    } cases[] = {
        {".", "."},
        {"-.", "-."},
        {"n.a.", "n.a."},
        {"?", "'?'"},
        {"not done", "'not done'"},
        {"#NULL!", "'#NULL!'"},
        {"it's", "'it'\\''s'"},
        {"\u2014", "\u2014"},
        {",", ","},
    };
    for (const auto& c : cases) EXPECT_EQ(Shell_word(c.Code), c.Word) << c.Code;
}

std::string Reading_error(const std::string& bytes, TextEncoding encoding) {
    std::istringstream in(bytes);
    CsvReader reader(in, CsvReader::DetectDelimiter, encoding);
    CsvRecord record;
    try {
        while (reader.Next(record)) {
        }
    } catch (const std::exception& e) {
        return Error_text(e, Command_line_words);
    }
    return {};
}

// The readers give the remedy as data; the command line's messages say it after the reason.
TEST(DiagnosticWords, TheReadersRemedyIsSaidAfterTheReason) {
    EXPECT_EQ(Reading_error("id,n\nJos\xE9,1\n", TextEncoding::Detect),
              "line 2, byte offset 8: the byte 0xE9 is not valid UTF-8; a file saved in a Windows "
              "encoding (as a spreadsheet program's CSV export often is) is read with --encoding "
              "windows-1252");
    EXPECT_EQ(Reading_error("id,n\nab\x81,1\n", TextEncoding::Windows1252),
              "line 2, byte offset 7: the byte 0x81 stands for no character in Windows-1252; the "
              "file is in another code page (--encoding latin-1 reads every byte as the character "
              "of its number)");
}

}  // namespace
}  // namespace norav::tests
