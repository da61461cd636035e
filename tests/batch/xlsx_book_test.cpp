#include "batch/xlsx_book.hpp"

#include <gtest/gtest.h>

#if defined(NORAV_HAVE_XLSX) && !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/temp_folder.hpp"
#include "tables/csv_reader.hpp"
#include "tables/xlsx_sheet_reader.hpp"

namespace norav::tests {
namespace {

#ifdef NORAV_HAVE_XLSX

OutputCell T(std::string text) { return OutputCell{std::nullopt, std::move(text)}; }
OutputCell N(double number) { return OutputCell{number, {}}; }

const std::vector<std::string> Header = {"id", "site", "status", "message", "story_delayed_test"};

std::vector<CsvRecord> Read_sheet(const std::string& path) {
    XlsxSheetReader reader(path);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.Next(record)) records.push_back(record);
    return records;
}

// The workbook the scorer writes, read back by the scorer's own reader: text cells stay text,
// number cells are numbers; the first sheet is the results, so the report sheet is not read.
TEST(Xlsx, BookReadsBackThroughTheSheetReader) {
    const TempFolder folder("norav-xlsx");
    const std::string path = (folder.Path() / "book.xlsx").string();
    {
        XlsxBook book(path, Header);
        book.Add_row({T("007"), T("north"), T("ok"), T(""), N(30)});
        book.Add_row({T("a, \"b\"\nc"), T(""), T("error"), T("bad, cell"), T("")});
        book.Add_row({T("P3"), T("12"), T("ok"), T(""), N(0.5)});
        book.Add_report("line one\n\nline three\n");
        book.Close();
    }
    const std::vector<CsvRecord> records = Read_sheet(path);
    const std::vector<std::vector<std::string>> expected = {
        {"id", "site", "status", "message", "story_delayed_test"},
        {"007", "north", "ok", "", "30"},
        {"a, \"b\"\nc", "", "error", "bad, cell", ""},
        {"P3", "12", "ok", "", "0.5"},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Fields, expected[i]) << i;
        EXPECT_EQ(records[i].Line, i + 1);
        EXPECT_FALSE(records[i].Blank);
    }

    // Progress counts against the workbook file, as for a CSV file: all of it once all is read.
    XlsxSheetReader reader(path);
    EXPECT_EQ(reader.Bytes_read(), 0u);
    CsvRecord record;
    while (reader.Next(record)) EXPECT_LE(reader.Bytes_read(), std::filesystem::file_size(path));
    EXPECT_EQ(reader.Bytes_read(), std::filesystem::file_size(path));
}

// Text a workbook cannot hold (bytes that are not UTF-8, control characters XML forbids, U+FFFF)
// is shown as U+FFFD, so the book still opens; the first such cell is named; a cell longer than a
// sheet takes is cut between characters, not inside one.
TEST(Xlsx, TextTheSheetCannotHoldIsReplacedAndTheBookOpens) {
    const TempFolder folder("norav-xlsx");
    const std::string path = (folder.Path() / "book.xlsx").string();
    const std::string F = "\xEF\xBF\xBD";
    std::string e;
    for (int i = 0; i < 20000; ++i) e += "\xC3\xA9";
    {
        XlsxBook book(path, Header);
        EXPECT_EQ(book.First_replacement(), "");
        book.Add_row({T("P1"), T("north"), T("ok"), T(""), N(30)});
        EXPECT_EQ(book.First_replacement(), "");
        book.Add_row({T("P\x1b[2J"), T("\xFF\xFEsite"), T("ok"), T(""), N(30)});
        book.Add_row({T("tab\tok"), T("\xEF\xBF\xBFx\x01"), T("ok"), T(""), T("")});
        book.Add_row({T(e), T(""), T("ok"), T(""), T("")});
        book.Add_report("notes \x0B here\n");
        EXPECT_EQ(book.First_replacement(), "row 3, column A (\"id\") of the Results sheet");
        book.Close();
    }
    const std::vector<CsvRecord> records = Read_sheet(path);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2].Fields[0], "P" + F + "[2J");
    EXPECT_EQ(records[2].Fields[1], F + F + "site");
    EXPECT_EQ(records[3].Fields[0], "tab\tok");
    EXPECT_EQ(records[3].Fields[1], F + "x" + F);
    const std::string& cut = records[4].Fields[0];
    EXPECT_EQ(cut.size(), 32766u);  // 16,383 whole characters of two bytes
    EXPECT_EQ(cut, e.substr(0, 32766));
}

// Every number reads back as the very double written, in its shortest form, never as an
// exponent; 17 digits are not needed where fewer read back the same.
TEST(Xlsx, BookNumbersReadBackExactly) {
    const TempFolder folder("norav-xlsx");
    const std::string path = (folder.Path() / "numbers.xlsx").string();
    const std::vector<double> numbers = {
        0.1,  1.0 / 3, 43.591244953371451, 2.0 / 3 * 100, std::nextafter(30.0, 31.0),
        -2.5, 1e-7,    123456789012345.67, 5e-324,        0};
    {
        XlsxBook book(path, {"n"});
        for (const double n : numbers) book.Add_row({N(n)});
        book.Close();
    }
    const std::vector<CsvRecord> records = Read_sheet(path);
    ASSERT_EQ(records.size(), numbers.size() + 1);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string& text = records[i + 1].Fields.at(0);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        double back = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(error, std::errc{}) << text;
        EXPECT_EQ(end, text.data() + text.size()) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(numbers[i]))
            << text;
    }
    EXPECT_EQ(records[1].Fields[0], "0.1");
    EXPECT_EQ(records[3].Fields[0], "43.59124495337145");
}

// Past a sheet's grid the report goes on over "Report 2", keeping a report on one sheet; the
// results are refused, naming the limit and the CSV format.
TEST(Xlsx, ReportGoesOnOverSheetsAndResultsStopAtTheGrid) {
    const TempFolder folder("norav-xlsx");
    const std::string path = (folder.Path() / "grid.xlsx").string();
    constexpr std::uint32_t Grid = XlsxSheetReader::MaxRows;
    {
        XlsxBook book(path, {"id"});
        std::string filler;
        for (std::uint32_t i = 1; i < Grid - 1; ++i) filler += "r" + std::to_string(i) + "\n";
        book.Add_report(filler);                         // rows 1 to 1,048,574
        book.Add_report("whole 1\nwhole 2\nwhole 3\n");  // does not fit in the two rows left
        for (std::uint32_t i = 1; i < Grid; ++i) book.Add_row({T("x")});
        try {
            book.Add_row({T("one too many")});
            ADD_FAILURE() << "a row past the grid was taken";
        } catch (const InputError& e) {
            // Its remedy, another format, is worded by the front end.
            EXPECT_EQ(std::string(e.what()),
                      "a workbook's sheet holds 1048576 rows, the header and 1048575 results, and "
                      "there are more rows to write");
            EXPECT_EQ(e.Suggested().Kind, RemedyKind::OtherFormat);
            EXPECT_EQ(e.Suggested().Value, "csv");
        }
        book.Close();
    }
    XlsxSheetReader report(path, SheetChoice{"Report", {}});
    std::uint64_t last = 0;
    std::string lastText;
    CsvRecord record;
    while (report.Next(record)) {
        last = record.Line;
        lastText = record.Fields.at(0);
    }
    EXPECT_EQ(last, Grid - 2u);
    EXPECT_EQ(lastText, "r" + std::to_string(Grid - 2));
    XlsxSheetReader second(path, SheetChoice{"Report 2", {}});
    std::vector<std::string> lines;
    while (second.Next(record)) lines.push_back(record.Fields.at(0));
    EXPECT_EQ(lines, (std::vector<std::string>{"whole 1", "whole 2", "whole 3"}));
}

#ifndef _WIN32
// A write that fails is an error, here a file size limit reached part of the way.
TEST(Xlsx, BookWriteThatFailsIsAnError) {
    const TempFolder folder("norav-xlsx");
    const std::string path = (folder.Path() / "limited.xlsx").string();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message;
    try {
        XlsxBook book(path, {"id", "n"});
        for (int i = 0; i < 20000; ++i) book.Add_row({T("P" + std::to_string(i)), N(i / 7.0)});
        book.Close();
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(message.rfind("cannot write " + path, 0), 0u) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
}
#endif

TEST(Xlsx, BookInAFolderThatDoesNotExistIsNamed) {
    const TempFolder folder("norav-xlsx");
    try {
        XlsxBook book((folder.Path() / "no-folder" / "x.xlsx").string(), {"id"});
        ADD_FAILURE() << "made a workbook in a folder that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("x.xlsx: "), std::string::npos) << e.what();
    }
}

// Text cells of the workbook output that hold a plain number become numbers only when the
// number shows as the same text.
TEST(Xlsx, PlainNumbersAreThoseThatShowAsWritten) {
    const struct {
        std::string Text;
        std::optional<double> Number;
    } cases[] = {
        {"40", 40.0},
        {"-2.5", -2.5},
        {"0.1", 0.1},
        {"0", 0.0},
        {"007", {}},
        {"1.50", {}},
        {"1e3", {}},
        {"+3", {}},
        {"-0", {}},
        {" 4", {}},
        {"4 ", {}},
        {"", {}},
        {"12a", {}},
        {"1,5", {}},
        {"NaN", {}},
        {"inf", {}},
        {"12345678901234567890", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(XlsxBook::Plain_number(c.Text), c.Number) << c.Text;
}

#else

TEST(Xlsx, BuildsWithoutTheLibrariesSaySo) {
    EXPECT_THROW(XlsxBook("x.xlsx", {"id"}), std::runtime_error);
}

#endif

}  // namespace
}  // namespace norav::tests
