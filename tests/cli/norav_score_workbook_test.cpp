// norav-score run as a process on workbooks: its own xlsx output read back against its CSV and
// report output, and workbooks written at test time by openpyxl (and converted by LibreOffice)
// whose sheets show what their data are not: percentages, hidden sheets, totals rows, filters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/csv_table.hpp"
#include "support/run_process.hpp"
#include "support/temp_folder.hpp"
#include "tables/xlsx_sheet_reader.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

#ifdef NORAV_HAVE_XLSX

class NoravScoreWorkbook : public testing::Test {
  protected:
    ProcessOutcome Run(const std::vector<std::string>& args) const {
        return Run_process(dir_, NORAV_SCORE_PATH, args);
    }

    // Runs a program in the folder, its output and errors to tool.out; its exit status.
    int Tool(const std::string& program, const std::vector<std::string>& args) const {
        const int log =
            open((dir_ / "tool.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(log, 0);
        ProgramRun run;
        run.Program = program;
        run.Args = args;
        run.Folder = dir_;
        run.StdoutFd = log;
        run.StderrFd = log;
        run.Environment = {{"HOME", dir_.string()}};
        const int status = Run_program(run).Status;
        close(log);
        return status;
    }

    // The rows of a sheet of a workbook, by the sheet's row numbers (1 first); empty rows empty.
    static std::vector<std::vector<std::string>> Sheet_rows(const fs::path& book,
                                                            const std::string& sheet) {
        XlsxSheetReader reader(book.string(), SheetChoice{sheet, {}});
        std::vector<std::vector<std::string>> rows;
        CsvRecord record;
        while (reader.Next(record)) {
            if (rows.size() < record.Line) rows.resize(record.Line);
            rows[record.Line - 1] = record.Fields;
        }
        return rows;
    }

    TempFolder temp_{"norav-score-workbook"};
    const fs::path& dir_ = temp_.Path();
};

std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// 60,000 people give more report lines than a sheet holds: every line is on the Report sheets,
// in order, the first sheet's at their own rows; the Results sheet
// holds every row of the CSV output, each number the very double the CSV's digits give.
TEST_F(NoravScoreWorkbook, SixtyThousandRowsKeepEveryReportLineAndExactNumbers) {
    std::string input =
        "id,figure_immediate_test,figure_immediate_retest,story_immediate_test,"
        "story_immediate_retest,list_learning_test,list_learning_retest\n";
    for (int i = 0; i < 60000; ++i) {
        input += "P" + std::to_string(i) + "," + std::to_string(20 + i * 7 % 50) +
                 (i % 4 == 1 ? ".25" : "") + "," + std::to_string(25 + i * 13 % 50) + "," +
                 std::to_string(i % 10000 == 5 ? 99 : 10 + i * 11 % 45) + (i % 2 == 1 ? ".5" : "") +
                 "," + std::to_string(10 + i * 3 % 48) + "," + std::to_string(20 + i * 5 % 50) +
                 "," + std::to_string(20 + i * 17 % 50) + "\n";
    }
    temp_.Write("in.csv", input);
    ASSERT_EQ(Run({"-o", "out.csv", "in.csv"}).Status, 1);  // six rows out of range
    ASSERT_EQ(Run({"--format", "report", "-o", "out.txt", "in.csv"}).Status, 1);
    const ProcessOutcome book = Run({"--format", "xlsx", "-o", "out.xlsx", "in.csv"});
    ASSERT_EQ(book.Status, 1) << book.Err;

    const Table csv = Parse_csv(Read_bytes(dir_ / "out.csv"));
    const auto results = Sheet_rows(dir_ / "out.xlsx", "Results");
    ASSERT_EQ(results.size(), 60001u);
    std::size_t numbers = 0;
    for (std::size_t r = 0; r < results.size(); ++r) {
        ASSERT_EQ(results[r].size(), csv[r].size()) << r;
        for (std::size_t c = 0; c < csv[r].size(); ++c) {
            const std::string& want = csv[r][c];
            const std::string& got = results[r][c];
            const std::optional<double> number = r > 0 && c > 0 ? Number(want) : std::nullopt;
            if (!number) {
                ASSERT_EQ(got, want) << r << " " << c;
                continue;
            }
            const std::optional<double> read = Number(got);
            ASSERT_TRUE(read) << got;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*number))
                << r << " " << c << ": " << got << " for " << want;
            ++numbers;
        }
    }
    EXPECT_GT(numbers, 1000000u);

    const std::string report = Read_bytes(dir_ / "out.txt");
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < report.size();) {
        const std::size_t end = report.find('\n', start);
        lines.push_back(report.substr(start, end - start));
        start = end == std::string::npos ? report.size() : end + 1;
    }
    ASSERT_GT(lines.size(), std::size_t{XlsxSheetReader::MaxRows});
    std::vector<std::string> kept;  // the report sheets' lines that hold text, in order
    std::size_t sheets = 0;
    for (;; ++sheets) {
        const std::string name = sheets == 0 ? "Report" : "Report " + std::to_string(sheets + 1);
        std::vector<std::vector<std::string>> rows;
        try {
            rows = Sheet_rows(dir_ / "out.xlsx", name);
        } catch (const InputError&) {
            break;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string line = rows[i].empty() ? "" : rows[i][0];
            if (sheets == 0) {
                ASSERT_EQ(line, lines[i]) << "row " << i + 1;
            }
            if (!line.empty()) kept.push_back(line);
        }
    }
    EXPECT_EQ(sheets, 2u);
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
        if (!line.empty()) expected.push_back(line);
    }
    EXPECT_TRUE(kept == expected) << kept.size() << " lines of " << expected.size();
}

// A write that fails ends the run with exit 2, the earlier workbook left as it was.
TEST_F(NoravScoreWorkbook, FailedWriteLeavesTheEarlierWorkbook) {
    temp_.Write("in.csv", "id,story_immediate_test,story_immediate_retest\nP1,30,35\n");
    ASSERT_EQ(Run({"--format", "xlsx", "-o", "out.xlsx", "in.csv"}).Status, 0);
    const std::string before = Read_bytes(dir_ / "out.xlsx");
    std::string many = "id,story_immediate_test,story_immediate_retest\n";
    for (int i = 0; i < 5000; ++i) many += "P" + std::to_string(i) + ",30,35\n";
    temp_.Write("many.csv", many);
    const ProcessOutcome limited = Run_process(
        dir_, "/bin/sh",
        {"-c", "ulimit -f 64 && exec \"$0\" --format xlsx -o out.xlsx many.csv", NORAV_SCORE_PATH});
    EXPECT_EQ(limited.Status, 2) << limited.Err;
    EXPECT_NE(limited.Err.find("norav-score: cannot write out.xlsx"), std::string::npos)
        << limited.Err;
    EXPECT_NE(limited.Err.find("File too large"), std::string::npos) << limited.Err;
    EXPECT_EQ(Read_bytes(dir_ / "out.xlsx"), before);
}

#ifdef NORAV_PYTHON
// A workbook as a lab keeps it, written by openpyxl: an old copy on a hidden sheet, a score typed
// as 30 into a percent cell (stored 0.3), an Excel table with a totals row, a filter hiding a
// row. The percent cell rejects its row naming what it shows; the hidden sheet and the totals row
// are left out and said so; the hidden row is scored and counted. LibreOffice's ods of the same
// workbook is read alike (it has no totals rows to leave out).
TEST_F(NoravScoreWorkbook, SheetsThatShowOtherThanTheirDataAreTold) {
    temp_.Write("make.py",
                "import openpyxl\n"
                "from openpyxl.worksheet.table import Table\n"
                "wb = openpyxl.Workbook()\n"
                "old = wb.active\n"
                "old.title = 'Old'\n"
                "old.append(['id', 'story_immediate_test', 'story_immediate_retest'])\n"
                "old.append(['OLD1', 20, 25])\n"
                "old.sheet_state = 'hidden'\n"
                "ws = wb.create_sheet('Data')\n"
                "ws.append(['id', 'story_immediate_test', 'story_immediate_retest'])\n"
                "for row in [['P1', 30, 35], ['P2', 0.3, 35], ['P3', 30.5, 35], ['P4', 31, 35],\n"
                "            ['Average', 22.95, 35]]:\n"
                "    ws.append(row)\n"
                "ws['B3'].number_format = '0%'\n"
                "ws['B4'].number_format = '0.00'\n"
                "table = Table(displayName='Scores', ref='A1:C6', totalsRowCount=1)\n"
                "ws.add_table(table)\n"
                "table._initialise_columns()\n"
                "table.autoFilter.ref = 'A1:C5'\n"
                "table.autoFilter.add_filter_column(0, ['P1', 'P2', 'P3'])\n"
                "ws.row_dimensions[5].hidden = True\n"
                "wb.active = 1\n"
                "wb.save('data.xlsx')\n");
    ASSERT_EQ(Tool(NORAV_PYTHON, {"make.py"}), 0) << Read_bytes(dir_ / "tool.out");

    const std::string percent =
        "story_immediate_test: sheet \"Data\" cell B3 shows 30% (the number format \"0%\"), "
        "which the file stores as 0.3; a score is a plain number: give the cell a plain number "
        "format (General) and enter the score itself";
    const ProcessOutcome scored = Run({"data.xlsx"});
    EXPECT_EQ(scored.Status, 1);
    EXPECT_EQ(scored.Err,
              "norav-score: reading sheet \"Data\"\n"
              "norav-score: hidden sheets are passed over (--sheet NAME reads one): \"Old\"\n"
              "norav-score: row 6 of sheet \"Data\" is the totals row of table \"Scores\" (sums "
              "or averages, no person's scores): left out\n"
              "norav-score: line 3, id P2, " +
                  percent +
                  "\n"
                  "norav-score: 4 rows read, 3 scored, 1 rejected; 18 missing measures in the "
                  "scored rows\n"
                  "norav-score: the filter on sheet \"Data\" hides 1 row; every row was scored "
                  "all the same, as a CSV export of the sheet holds them\n");
    const Table rows = Parse_csv(scored.Out);
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::string> ids = {rows[1][0], rows[2][0], rows[3][0], rows[4][0]};
    EXPECT_EQ(ids, (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    EXPECT_EQ(rows[2][2], "error");
    EXPECT_EQ(rows[3][2], "ok");  // 30.50 shown with two decimals is a plain number

    const ProcessOutcome old = Run({"--sheet", "Old", "data.xlsx"});
    EXPECT_EQ(old.Status, 0) << old.Err;
    EXPECT_EQ(Parse_csv(old.Out).at(1).at(0), "OLD1");

#ifdef NORAV_SOFFICE
    ASSERT_EQ(Tool(NORAV_SOFFICE, {"--headless", "--norestore",
                                   "-env:UserInstallation=file://" + (dir_ / "profile").string(),
                                   "--convert-to", "ods", "--outdir", dir_.string(), "data.xlsx"}),
              0)
        << Read_bytes(dir_ / "tool.out");
    const ProcessOutcome ods = Run({"data.ods"});
    EXPECT_EQ(ods.Status, 1) << ods.Err;
    EXPECT_NE(ods.Err.find("norav-score: hidden sheets are passed over (--sheet NAME reads one): "
                           "\"Old\"\n"),
              std::string::npos)
        << ods.Err;
    EXPECT_NE(ods.Err.find("norav-score: line 3, id P2, story_immediate_test: sheet \"Data\" "
                           "cell B3 shows 30% (a percentage value), which the file stores as 0.3"),
              std::string::npos)
        << ods.Err;
    EXPECT_NE(ods.Err.find("hides 1 row; every row was scored"), std::string::npos) << ods.Err;
#endif
}
#endif

#endif

}  // namespace
}  // namespace norav::tests
