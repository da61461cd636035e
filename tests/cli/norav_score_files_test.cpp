// norav-score run as a process on files as research tools write them: pandas, a spreadsheet's
// export, R's write.csv and write.csv2, workbooks written through openpyxl. Files of the tools
// that are installed are made by those tools at test time; R's shapes are written as R writes
// them. Each row of a table is one file shape, its exit status and the cells that must come out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/csv_table.hpp"
#include "support/run_process.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

using Outcome = ProcessOutcome;

// Gives a test its own temporary folder, in which the scorer and the Python scripts both run, so
// files are named without a path in arguments and in the expected messages. A test writes its
// input with Write or Python, runs the scorer with Run and compares the exit status, standard
// output and standard error.
class NoravScoreFiles : public testing::Test {
  protected:
    fs::path Write(const std::string& name, const std::string& text) const {
        return temp_.Write(name, text);
    }

    // Runs a Python script with a python that has pandas and openpyxl; false when there is none.
    bool Python(const std::string& script) const {
#ifdef NORAV_PYTHON
        // The script and py.out have fixed names, so a second call in the same test replaces the
        // files of the first.
        const fs::path file = Write("script.py", script);
        // Output and errors both to py.out, in order.
        const int out =
            open((dir_ / "py.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // An ASSERT cannot stand here: it returns without a value, and this method returns bool.
        EXPECT_GE(out, 0);
        ProgramRun run;
        run.Program = NORAV_PYTHON;
        run.Args = {file.string()};
        run.Folder = dir_;
        // Both streams get the same descriptor and so share one file position; two separate opens
        // of py.out would write over each other's text.
        run.StdoutFd = out;
        run.StderrFd = out;
        const ProgramEnd end = Run_program(run);
        close(out);
        // A script that fails is a test failure and shows its own output. The result is still
        // true, because false is kept for builds without a Python, which callers turn into a skip.
        EXPECT_TRUE(end.Status == 0) << Read_bytes(dir_ / "py.out");
        return true;
#else
        (void)script;
        return false;
#endif
    }

    // What the latest Python call printed, error output included; a warning from a library would
    // therefore show up in an exact comparison. Call it after Python has returned true.
    std::string Python_output() const { return Read_bytes(dir_ / "py.out"); }

    // Runs the scorer without naming a file for standard input; tests that pipe data in call
    // Run_process or Run_program themselves.
    Outcome Run(const std::vector<std::string>& args) const {
        return Run_process(dir_, NORAV_SCORE_PATH, args);
    }

    // Must stay above dir_: members are initialised in the order they are declared, and dir_ is
    // bound to what temp_.Path() gives.
    tests::TempFolder temp_{"norav-score-files"};
    const fs::path& dir_ = temp_.Path();
};

// One data set in every shape: P1 with both story scores, P2 with the test score missing (an
// empty or NA cell), P3 with a decimal test score. Story Immediate 30 and 35 give the T score
// 43.591..., 30.5 and 35 give 43.107....
const std::string PandasFrame =
    "import pandas as pd, numpy as np\n"
    "df = pd.DataFrame({'id': ['P1', 'P2', 'P3'], 'age': [40, 41, 42], 'sex': ['f', 'm', 'f'],\n"
    "    'story_immediate_test': [30, np.nan, 30.5], 'story_immediate_retest': [35, 35, 35]})\n";

// One input file and what scoring it must give. The file comes either from the Python script or
// from Text, and the three persons in it are the same in all shapes, so the checks on scores are
// shared by the whole table.
struct Shape {
    std::string Name;
    std::string File;    // the input's name
    std::string Python;  // writes File; empty when Text is the file
    std::string Text;
    std::vector<std::string> Options;
    int Status;
    // Compared as a prefix, so the columns after it are left open. It shows the output order: id
    // first, then the carried columns in input order, then notes and status. The nameless index
    // column of pandas thus moves behind the id, which gives "id,,age,sex,notes".
    std::string HeaderStart;  // of the output
    // Searched for anywhere in standard error. An empty text is found in any string, so such a row
    // says nothing about the messages.
    std::string ErrPart;      // on standard error
};

const std::string Story = ",story_immediate_test,story_immediate_retest";

// Text as the bytes of UTF-16LE, as a spreadsheet program saves "Unicode text".
std::string Utf16le(std::u16string_view text) {
    // The low byte of a unit goes first: "i" (0x0069) becomes 69 00, and a leading U+FEFF becomes
    // FF FE. The function adds no byte-order mark of its own; callers that want one begin the text
    // with it.
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

TEST_F(NoravScoreFiles, ResearchFilesAreReadAsTheyAre) {
    // Status 0 throughout: these files need no repair by hand. Options are given where the bytes
    // alone do not settle the reading, such as -99 for a missing score, Windows-1252 text or title
    // rows above the header.
    const Shape shapes[] = {
        {"pandas to_csv with its index",
         "pandas.csv",
         PandasFrame + "df.to_csv('pandas.csv')\n",
         "",
         {},
         0,
         "id,,age,sex,notes,status,message,",
         "carried through unchanged: \"\", \"age\""},
        {"pandas to_csv, NA for missing values",
         "na.csv",
         PandasFrame + "df.to_csv('na.csv', index=False, na_rep='NA')\n",
         "",
         {},
         0,
         "id,age,sex,notes,status,",
         ""},
        {"pandas to_csv, ';' and decimal comma",
         "euro.csv",
         PandasFrame + "df.to_csv('euro.csv', sep=';', decimal=',', index=False)\n",
         "",
         {},
         0,
         "id,age,sex,notes,status,",
         ""},
        {"pandas to_excel through openpyxl",
         "pandas.xlsx",
         PandasFrame + "df.to_excel('pandas.xlsx', index=False, engine='openpyxl')\n",
         "",
         {},
         0,
         "id,age,sex,notes,status,",
         ""},
        {"openpyxl sheet with #N/A, text numbers and a header in other case",
         "sheet.xlsx",
         "import openpyxl\n"
         "wb = openpyxl.Workbook()\n"
         "ws = wb.active\n"
         "ws.append(['ID', ' Story_Immediate_Test', 'story_immediate_retest ', 'age'])\n"
         "ws.append(['P1', 30, 35, 40])\n"
         "ws.append(['P2', '#N/A', 35, 41])\n"
         "ws.append(['P3', '30.5', '35', 42])\n"
         "wb.save('sheet.xlsx')\n",
         "",
         {},
         0,
         "id,age,notes,status,",
         ""},
        {"spreadsheet export: byte-order mark, ';', decimal comma, CR LF",
         "export.csv",
         "",
         "\xEF\xBB\xBFID;Notes;Story_Immediate_Test;Story_Immediate_Retest\r\n"
         "P1;\"first; visit\";30;35\r\nP2;;;35\r\nP3;;30,5;35\r\n",
         {},
         0,
         "id,notes,status,",
         ""},
        {"R write.csv",
         "r.csv",
         "",
         "\"\",\"id\",\"age\",\"sex\",\"story_immediate_test\",\"story_immediate_retest\"\n"
         "\"1\",\"P1\",40,\"f\",30,35\n\"2\",\"P2\",41,\"m\",NA,35\n\"3\",\"P3\",42,\"f\",30.5,"
         "35\n",
         {},
         0,
         "id,,age,sex,notes,status,",
         ""},
        {"R write.csv2",
         "r2.csv",
         "",
         "\"\";\"id\";\"age\";\"sex\";\"story_immediate_test\";\"story_immediate_retest\"\n"
         "\"1\";\"P1\";40;\"f\";30;35\n\"2\";\"P2\";41;\"m\";NA;35\n\"3\";\"P3\";42;\"f\";30,5;"
         "35\n",
         {},
         0,
         "id,,age,sex,notes,status,",
         ""},
        {"case and blanks in the header, tab between cells",
         "tab.txt",
         "",
         "ID\t Story_Immediate_Test\tSTORY_IMMEDIATE_RETEST "
         "\nP1\t30\t35\nP2\tN/A\t35\nP3\t30.5\t35\n",
         {},
         0,
         "id,notes,status,",
         ""},
        {"blank after the comma",
         "blank.csv",
         "",
         "id, story_immediate_test, story_immediate_retest\nP1,30,35\nP2,,35\nP3,30.5,35\n",
         {},
         0,
         "id,notes,status,",
         ""},
        {"own missing value text",
         "own.csv",
         "",
         "id,story_immediate_test,story_immediate_retest\nP1,30,35\nP2,-99,35\nP3,30.5,35\n",
         {"--na", "-99"},
         0,
         "id,notes,status,",
         ""},
        {"decimal comma asked for with commas between cells",
         "dc.csv",
         "",
         "id\tstory_immediate_test\tstory_immediate_retest\nP1\t30\t35\nP2\t\t35\nP3\t30,5\t35\n",
         {"--decimal-comma"},
         0,
         "id,notes,status,",
         ""},
        {"spreadsheet export in Windows-1252 with sep=; and two title rows",
         "titled.csv",
         "",
         "sep=;\r\nNORAV retest study;;;\r\nClinic Z\xFCrich, \x84spring\x93;;;\r\n"
         "ID;sex;Story_Immediate_Test;Story_Immediate_Retest\r\nP1;f;30;35\r\nP2;m;;35\r\n"
         "P3;f;30,5;35\r\n",
         {"--encoding", "windows-1252", "--skip", "2"},
         0,
         "id,sex,notes,status,",
         ""},
        {"Unicode text: UTF-16LE with a byte-order mark, tabs between cells",
         "unicode.txt",
         "",
         Utf16le(u"\uFEFFid\tstory_immediate_test\tstory_immediate_retest\r\nP1\t30\t35\r\n"
                 u"P2\t\t35\r\nP3\t30.5\t35\r\n"),
         {},
         0,
         "id,notes,status,",
         ""},
        {"sep=, before the header",
         "sep.csv",
         "",
         "sep=,\nid,site;x,story_immediate_test,story_immediate_retest\nP1,a;b,30,35\nP2,a;b,,35\n"
         "P3,a;b,30.5,35\n",
         {},
         0,
         "id,site;x,notes,status,",
         "carried through unchanged: \"site;x\""},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.Name);
        if (!shape.Python.empty()) {
            if (!Python(shape.Python)) {
                // A printed line takes the place of GTEST_SKIP, which would leave the test and
                // drop the shapes written as plain text further down the table.
                std::cout << "skipped (no python3 with pandas and openpyxl): " << shape.Name
                          << "\n";
                continue;
            }
        } else {
            Write(shape.File, shape.Text);
        }
        // The options come first and the input's name last.
        std::vector<std::string> args = shape.Options;
        args.push_back(shape.File);
        const Outcome outcome = Run(args);
#ifndef NORAV_HAVE_XLSX
        // A build without workbook support must refuse the .xlsx shapes with status 2 and say why.
        // None of the checks on scores below can apply to them then.
        if (shape.File.ends_with(".xlsx")) {
            EXPECT_EQ(outcome.Status, 2);
            EXPECT_NE(outcome.Err.find("does not read or write workbooks"), std::string::npos);
            continue;
        }
#endif
        EXPECT_EQ(outcome.Status, shape.Status) << outcome.Err;
        // Searching backwards from position 0 can match at the very start and nowhere else, which
        // makes this a test for a prefix.
        EXPECT_EQ(outcome.Out.rfind(shape.HeaderStart, 0), 0u) << outcome.Out.substr(0, 80);
        EXPECT_NE(outcome.Err.find(shape.ErrPart), std::string::npos) << outcome.Err;
        const Table table = Parse_csv(outcome.Out);
        // The header and P1 to P3. The checks below look rows up by id, so a table of another size
        // ends the test here.
        ASSERT_EQ(table.size(), 4u);
        // Rows as wide as the header show that a carried name or value with a separator in it,
        // such as "site;x", did not break the output into extra cells.
        for (const auto& row : table) EXPECT_EQ(row.size(), table[0].size());

        const auto p1 = Row_of(table, "P1");
        EXPECT_EQ(p1.at("status"), "ok");
        // One shape has notes. Its text holds a semicolon inside quotes while semicolons also
        // stand between its cells, so the quotes must keep it in one cell.
        EXPECT_EQ(p1.at("notes"), shape.File == "export.csv" ? "first; visit" : "");
        // Scores as read: pandas writes a column with a missing value as floats (30.0).
        const std::string test =
            shape.Python.find("pandas") != std::string::npos && shape.File.ends_with(".csv")
                ? "30.0"
                : "30";
        // The score is echoed with the digits of the input: pandas' 30.0 stays 30.0, and 30,0 from
        // the file with decimal commas comes out as 30.0 too. Workbook cells and the hand-written
        // texts give 30.
        EXPECT_EQ(p1.at("story_immediate_test"), test);
        EXPECT_EQ(p1.at("story_immediate_retest"), "35");
        // The first six characters are compared, which cuts the T score after three decimals and
        // does not round it.
        EXPECT_EQ(p1.at("story_immediate_t_score").substr(0, 6), "43.591");
        const auto p2 = Row_of(table, "P2");
        EXPECT_EQ(p2.at("status"), "ok");
        // An empty cell, NA, N/A, #N/A and the -99 declared with --na all come out as an empty
        // cell.
        EXPECT_EQ(p2.at("story_immediate_test"), "");
        EXPECT_EQ(p2.at("story_immediate_retest"), "35");  // the entered score stays
        // A T score needs both scores of the measure. With one missing it stays empty, and the row
        // is still ok, not an error.
        EXPECT_EQ(p2.at("story_immediate_t_score"), "");
        const auto p3 = Row_of(table, "P3");
        // Also holds for the files that write 30,5: the output has a decimal point whatever the
        // input used.
        EXPECT_EQ(p3.at("story_immediate_test"), "30.5");
        EXPECT_EQ(p3.at("story_immediate_t_score").substr(0, 6), "43.107");
        // Not all shapes have an age or a sex column, and at() throws for a name the row does not
        // have, so the column is looked for first.
        if (p1.count("age") != 0) {
            EXPECT_EQ(p1.at("age"), "40");
            EXPECT_EQ(p3.at("age"), "42");
        }
        if (p1.count("sex") != 0) {
            EXPECT_EQ(p2.at("sex"), "m");
        }
    }
}

// What must not pass: a misspelt score column, a bad cell. Messages point at the line (the
// record's first line, the header being 1; a sheet's row number), the id and the column.
TEST_F(NoravScoreFiles, WhatIsWrongIsNamed) {
    const struct {
        std::string Name;
        std::string File;
        std::string Python;
        std::string Text;
        std::vector<std::string> Options;
        // 1 when the file was scored but a row was rejected, 2 when the input as a whole could not
        // be used.
        int Status;
        // The whole of standard error. For the UTF-16 file cut short, the mark takes 2 bytes and
        // the 23 characters after it 46, so the byte without a pair is at offset 48, counted from
        // 0.
        std::string Err;
    } cases[] = {
        {"misspelt score column",
         "typo.csv",
         "",
         "id,story_imediate_test\nP1,30\n",
         {},
         2,
         "norav-score: unknown score column \"story_imediate_test\" in the header (the closest "
         "known column is \"story_immediate_test\"); if it is data, --carry "
         "\"story_imediate_test\" keeps it\n"},
        {"bad retest cell after a note of three lines",
         "retest.csv",
         "",
         "id,notes,story_immediate_test,story_immediate_retest\n"
         "P1,\"one\ntwo\nthree\",30,35\nP2,,30,3x\n",
         {"--format", "report"},
         1,
         "norav-score: line 5, id P2, story_immediate_retest: INPUT ERROR / (  Story Immediate "
         "Recall raw score :  3x  ) /  / Enter numeric data only.\n"
         "norav-score: 2 rows read, 1 scored, 1 rejected; 6 missing measures in the scored "
         "rows\n"},
        {"bad test cell in a sheet, after an empty sheet row",
         "bad.xlsx",
         "import openpyxl\n"
         "wb = openpyxl.Workbook()\n"
         "ws = wb.active\n"
         "ws.append(['id', 'story_immediate_test', 'story_immediate_retest'])\n"
         "ws.append(['P1', 30, 35])\n"
         "ws.append([])\n"
         "ws.append(['P2', '5-', 35])\n"
         "wb.save('bad.xlsx')\n",
         "",
         {"--format", "report"},
         1,
         "norav-score: reading sheet \"Sheet\"\n"
         "norav-score: line 4, id P2, story_immediate_test: INPUT ERROR / (  Story Immediate "
         "Recall raw score :  5-  ) /  / Enter numeric data only.\n"
         "norav-score: 2 rows read, 1 scored, 1 rejected; 6 missing measures in the scored "
         "rows\n"},
        {"a title line above the column names",
         "title.csv",
         "",
         "NORAV retest study\nid,story_immediate_test,story_immediate_retest\nP1,30,35\n",
         {},
         2,
         "norav-score: the header (line 1, \"NORAV retest study\") has 1 field but the 2 rows "
         "after it have 3: it is not the row of column names; they are on line 2, so skip the 1 "
         "line above them with --skip 1\n"},
        {"title lines as wide as the table",
         "wide.csv",
         "",
         "Retest study;;\nSite 3;;\nid;story_immediate_test;story_immediate_retest\nP1;30;35\n",
         {},
         2,
         "norav-score: the header (line 1, \"Retest study\") names no score column: it is not the "
         "row of column names; they are on line 3, so skip the 2 lines above them with --skip 2\n"},
        {"rows longer than the header, no column names below",
         "short.csv",
         "",
         "id\nP1,30,35\nP2,31,35,x\n",
         {},
         2,
         "norav-score: the header (line 1, \"id\") has 1 field but the 2 rows after it have 3 to "
         "4: it is not the row of column names; skip the lines above the column names with "
         "--skip N, or give the character between cells with --delimiter\n"},
        {"a header on its line after --skip",
         "skipped.csv",
         "",
         "title\nid,story_immediate_test\nP1,30\nP2,31,35\n",
         {"--skip", "1", "--format", "report"},
         1,
         "norav-score: line 4, id P2, the row has 3 fields but the header has 2\n"
         "norav-score: 2 rows read, 1 scored, 1 rejected; 7 missing measures in the scored "
         "rows\n"},
        {"nothing after the lines skipped",
         "titles.csv",
         "",
         "a\nb\n",
         {"--skip", "2"},
         2,
         "norav-score: the input has no header row after the 2 lines skipped (--skip 2)\n"},
        {"UTF-16 cut short",
         "cut.txt",
         "",
         Utf16le(u"\uFEFFid\tstory_immediate_test") + "\x33",
         {},
         2,
         "norav-score: line 1, byte offset 48: the input ends within a UTF-16LE character (its "
         "last byte has no pair)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Python.empty()) {
            // Without Python this case is passed over and the text cases still run.
            if (!Python(c.Python)) continue;
        } else {
            Write(c.File, c.Text);
        }
#ifndef NORAV_HAVE_XLSX
        if (c.File.ends_with(".xlsx")) continue;
#endif
        std::vector<std::string> args = c.Options;
        args.push_back(c.File);
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Status, c.Status);
        // Compared in full, so an additional message fails the test as much as a missing one.
        EXPECT_EQ(outcome.Err, c.Err);
        // In these cases the fault lies in the header or before it, so the run stops before a line
        // of output. The rows rejected with status 1 do leave output, which is not looked at here.
        if (c.Status == 2) {
            EXPECT_EQ(outcome.Out, "");
        }
    }
}

// --bom puts a byte-order mark before the header and changes nothing else; -o writes the file.
TEST_F(NoravScoreFiles, ByteOrderMarkAndOutputFile) {
    Write("in.csv", "id,story_immediate_test,story_immediate_retest\nP1,30,35\n");
    // The run without --bom is the yardstick for the two runs after it.
    const Outcome plain = Run({"in.csv"});
    const Outcome bom = Run({"--bom", "in.csv"});
    EXPECT_EQ(bom.Status, 0);
    // Three bytes more at the start and the same text after them.
    EXPECT_EQ(bom.Out, "\xEF\xBB\xBF" + plain.Out);
    const Outcome toFile = Run({"--bom", "-o", "scored.csv", "in.csv"});
    EXPECT_EQ(toFile.Status, 0);
    // With -o nothing goes to standard output; the file gets the same bytes, the mark included.
    EXPECT_EQ(toFile.Out, "");
    EXPECT_EQ(Read_bytes(dir_ / "scored.csv"), bom.Out);

    // A bad header leaves no output file behind.
    Write("typo.csv", "id,story_imediate_test\nP1,30\n");
    EXPECT_EQ(Run({"-o", "none.csv", "typo.csv"}).Status, 2);
    EXPECT_FALSE(fs::exists(dir_ / "none.csv"));
}

// A file in Windows-1252 or UTF-16 gives, byte for byte, what its UTF-8 form gives: UTF-8
// output, in CSV and in a workbook. Text that is not valid in the encoding read stops the run
// naming its line and byte offset, and leaves the output file as it was.
TEST_F(NoravScoreFiles, EncodingsGiveTheRowsOfTheCleanFile) {
    // The reference text. Its letters take two or three bytes in UTF-8, and the quotation marks
    // and the euro sign are characters that Windows-1252 has at 0x84, 0x93 and 0x80, where Latin-1
    // has control codes. Reading the Windows file as Latin-1 would therefore give other output.
    const std::string utf8 =
        "id;site;story_immediate_test;story_immediate_retest\r\nP1;Z\xC3\xBCrich;30;35\r\n"
        "P2;Caf\xC3\xA9 \xE2\x80\x9EOst\xE2\x80\x9C;;35\r\nP3;Malm\xC3\xB6 "
        "\xE2\x82\xAC;30.5;35\r\n";
    Write("clean.csv", utf8);
    Write("bom.csv", "\xEF\xBB\xBF" + utf8);
    Write("windows.csv",
          "id;site;story_immediate_test;story_immediate_retest\r\nP1;Z\xFCrich;30;35\r\n"
          "P2;Caf\xE9 \x84Ost\x93;;35\r\nP3;Malm\xF6 \x80;30.5;35\r\n");
    Write(
        "utf16be.csv", std::string("\xFE\xFF", 2) + [] {
            // Built without a mark, because FE FF is already put in front. Swapping the two bytes
            // of each pair then turns the little-endian text into big-endian: 69 00 becomes 00 69.
            std::string le = Utf16le(
                u"id;site;story_immediate_test;story_immediate_retest\r\nP1;Z\u00FCrich;30;"
                u"35\r\nP2;Caf\u00E9 \u201EOst\u201C;;35\r\nP3;Malm\u00F6 \u20AC;30.5;35\r\n");
            for (std::size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
            return le;
        }());
    const Outcome clean = Run({"clean.csv"});
    // The runs below are compared with this output, so without a good one there is nothing to go
    // on with.
    ASSERT_EQ(clean.Status, 0) << clean.Err;
    // Looked at once by itself: the comparisons below would also hold if all the runs spoiled the
    // letters in the same way.
    EXPECT_EQ(Row_of(Parse_csv(clean.Out), "P2").at("site"),
              "Caf\xC3\xA9 \xE2\x80\x9EOst\xE2\x80\x9C");
    // Files with the same content and the options they need. A byte-order mark must not become
    // part of the first column name, with the encoding given or found out, or the id column would
    // not be recognised.
    const struct {
        std::vector<std::string> Args;
    } same[] = {
        {{"bom.csv"}},
        {{"--encoding", "utf-8", "bom.csv"}},
        {{"--encoding", "windows-1252", "windows.csv"}},
        {{"utf16be.csv"}},
        {{"--encoding", "utf-16", "utf16be.csv"}},  // the mark decides the byte order
    };
    for (const auto& c : same) {
        const Outcome outcome = Run(c.Args);
        EXPECT_EQ(outcome.Status, 0) << c.Args.back() << ": " << outcome.Err;
        EXPECT_EQ(outcome.Out, clean.Out) << c.Args.back();
    }

    // Read as UTF-8 the Windows file stops where its first such letter is.
    Write("scored.csv", "scores of an earlier run\n");
    const Outcome refused = Run({"-o", "scored.csv", "windows.csv"});
    EXPECT_EQ(refused.Status, 2);
    // The offset counts bytes from 0 at the start of the file: the header line with its CR LF
    // takes 53 bytes and "P1;Z" four more, so the letter after it is at 57.
    EXPECT_EQ(refused.Err,
              "norav-score: line 2, byte offset 57: the byte 0xFC is not valid UTF-8; a file saved "
              "in a Windows encoding (as a spreadsheet program's CSV export often is) is read "
              "with --encoding windows-1252\n");
    // The header could be read before the bad byte was met, and still the earlier file is
    // untouched: a run that fails must not replace or empty the file named with -o.
    EXPECT_EQ(Read_bytes(dir_ / "scored.csv"), "scores of an earlier run\n");

#ifdef NORAV_HAVE_XLSX
    const Outcome book =
        Run({"--encoding", "windows-1252", "--format", "xlsx", "-o", "scored.xlsx", "windows.csv"});
    EXPECT_EQ(book.Status, 0) << book.Err;
    // Column B holds the site names under their header. The script prints them with ascii(), which
    // writes other letters as escapes, so the comparison does not depend on the encoding Python
    // prints in.
    if (Python("import openpyxl\n"
               "ws = openpyxl.load_workbook('scored.xlsx')['Results']\n"
               "print(ascii([c.value for c in ws['B']]))\n")) {
        EXPECT_EQ(Python_output(),
                  "['site', 'Z\\xfcrich', 'Caf\\xe9 \\u201eOst\\u201c', 'Malm\\xf6 \\u20ac']\n");
    }
#endif
}

#ifdef NORAV_HAVE_XLSX
// The workbook read back with openpyxl: the sheets, the frozen header, numbers as numbers, text
// as text, fitted widths and the report's lines.
TEST_F(NoravScoreFiles, WorkbookOutputReadsBackInOpenpyxl) {
    // The id 007 must stay text, since as a number it would lose its zeros, while the age 40
    // becomes a number. P2 has a bad test score, so the workbook also has a rejected row to look
    // at.
    Write("in.csv",
          "id,age,story_immediate_test,story_immediate_retest\n007,40,30,35\nP2,41,5-,35\n");
    const Outcome outcome = Run({"--format", "xlsx", "-o", "scored.xlsx", "in.csv"});
    // One rejected row makes the status 1, yet the workbook is written with both rows in it, as
    // the script below reads.
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(outcome.Out, "");
    EXPECT_EQ(outcome.Err,
              "norav-score: carried through unchanged: \"age\"\n"
              "norav-score: line 3, id P2, story_immediate_test: INPUT ERROR / (  Story Immediate "
              "Recall raw score :  5-  ) /  / Enter numeric data only.\n"
              "norav-score: 2 rows read, 1 scored, 1 rejected; 6 missing measures in the scored "
              "rows\n");
    // The script prints one line for a property, in the order of the expected text below. Cells
    // are looked up by column name through the header row, so the score columns may move without
    // breaking those lines.
    if (!Python("import openpyxl\n"
                "wb = openpyxl.load_workbook('scored.xlsx')\n"
                "print(wb.sheetnames)\n"
                "ws = wb['Results']\n"
                "print(ws.freeze_panes, ws.max_row, ws.max_column)\n"
                "head = [c.value for c in ws[1]]\n"
                "print(head[:5])\n"
                "row = dict(zip(head, [c.value for c in ws[2]]))\n"
                "print(repr(row['id']), repr(row['age']), repr(row['status']))\n"
                "print(type(row['story_immediate_test']).__name__, row['story_immediate_retest'],"
                " round(row['story_immediate_t_score'], 3))\n"
                "bad = dict(zip(head, [c.value for c in ws[3]]))\n"
                "print(bad['status'], bad['message'][:40], bad['story_immediate_test'])\n"
                "print(ws.column_dimensions['A'].width < ws.column_dimensions['E'].width)\n"
                "lines = [c.value for c in wb['Report']['A']]\n"
                "print(lines[1][:14], sum(1 for v in lines if v and 'Story Immediate' in v))\n")) {
        GTEST_SKIP() << "no python3 with openpyxl";
    }
    // A2 as the frozen pane keeps row 1 in view; 3 rows are the header, 007 and P2. The 61 columns
    // change whenever an output column is added. The message is cut to 40 characters, which ends
    // in the S of Story, and the rejected score 5- is still in its cell. True says that the id
    // column is narrower than the message column.
    EXPECT_EQ(Python_output(),
              "['Results', 'Report']\n"
              "A2 3 61\n"
              "['id', 'age', 'notes', 'status', 'message']\n"
              "'007' 40 'ok'\n"
              "int 35 43.591\n"
              "error story_immediate_test: INPUT ERROR / (  S 5-\n"
              "True\n"
              "NORAV_Zorevudo 1\n");
}

// Cells a workbook cannot hold (an escape code, another control character, U+FFFF, a vertical
// tab in the notes) still give a workbook that openpyxl opens, with U+FFFD in their place,
// and standard error names the first such cell once. A byte that is not UTF-8 stops the run
// before the workbook is written.
TEST_F(NoravScoreFiles, WorkbookOfBadTextStillOpens) {
    Write("bad-byte.csv",
          "id,site,story_immediate_test,story_immediate_retest\nP1,\xFFnorth,30,35\n");
    const Outcome refused = Run({"--format", "xlsx", "-o", "refused.xlsx", "bad-byte.csv"});
    // The header line takes 52 bytes and "P1," three more, so the bad byte is at offset 55.
    EXPECT_EQ(refused.Status, 2);
    // Compared as a prefix: the advice that follows the reason is left out.
    EXPECT_EQ(refused.Err.rfind("norav-score: line 2, byte offset 55: the byte 0xFF is not valid "
                                "UTF-8",
                                0),
              0u)
        << refused.Err;
    EXPECT_FALSE(fs::exists(dir_ / "refused.xlsx"));

    // All of this is valid UTF-8, so the reader accepts it, U+FFFF (EF BF BF) included. It is the
    // XML inside a workbook that cannot hold these characters.
    Write("bad-text.csv",
          "id,site,notes,story_immediate_test,story_immediate_retest\n"
          "P\x1b[31m1,\x01north,seen \x0B twice,30,35\n"
          "P2,\xEF\xBF\xBF,,31,36\n");
    const Outcome outcome = Run({"--format", "xlsx", "-o", "scored.xlsx", "bad-text.csv"});
    // A replaced character is reported but rejects no row, so the status stays 0.
    EXPECT_EQ(outcome.Status, 0);
    // Four cells have such a character: A2, B2, C2 and B3. The message names the first, the id in
    // A2, and is not repeated for the others. Two scored rows with six missing measures each make
    // 12.
    EXPECT_EQ(
        outcome.Err,
        "norav-score: carried through unchanged: \"site\"\n"
        "norav-score: the workbook shows U+FFFD for characters it cannot hold (bytes that are "
        "not UTF-8, control characters), first at row 2, column A (\"id\") of the Results "
        "sheet\n"
        "norav-score: 2 rows read, 2 scored, 0 rejected; 12 missing measures in the scored "
        "rows\n");
    if (!Python("import openpyxl\n"
                "wb = openpyxl.load_workbook('scored.xlsx')\n"
                "ws = wb['Results']\n"
                "print(ascii([c.value for c in ws['A']]), ascii([c.value for c in ws['B']]))\n"
                "print(ascii([c.value for c in ws['C']]))\n"
                "print(sum(1 for c in wb['Report']['A'] if c.value and '\\ufffd' in c.value))\n")) {
        GTEST_SKIP() << "no python3 with openpyxl";
    }
    // One U+FFFD stands for one character: of the escape code just the first is replaced, and
    // "[31m1" stays as text. The empty note of P2 reads back as None. In the Report sheet one line
    // has a replaced character.
    EXPECT_EQ(Python_output(),
              "['id', 'P\\ufffd[31m1', 'P2'] ['site', '\\ufffdnorth', '\\ufffd']\n"
              "['notes', 'seen \\ufffd twice', None]\n"
              "1\n");
}

// The input's format comes from its bytes: the scorer's own workbook saved as .csv is read as a
// workbook, and so is one through standard input; an OLE2 file (.xls, or a workbook with a
// password) and other binary files are refused with what to do, whatever their name and wherever
// they come from.
TEST_F(NoravScoreFiles, FormatIsTakenFromTheBytesNotTheName) {
    Write("in.csv", "id,story_immediate_test,story_immediate_retest\nP1,30,35\n");
    // The scorer makes the workbook itself, so this test needs no Python.
    ASSERT_EQ(Run({"--format", "xlsx", "-o", "made.xlsx", "in.csv"}).Status, 0);
    fs::copy_file(dir_ / "made.xlsx", dir_ / "made.csv");
    const Outcome named = Run({"made.csv"});
    EXPECT_EQ(named.Status, 0) << named.Err;
    const auto p1 = Row_of(Parse_csv(named.Out), "P1");
    EXPECT_EQ(p1.at("status"), "ok");
    EXPECT_EQ(p1.at("story_immediate_t_score").substr(0, 6), "43.591");

    // No arguments at all: the scorer reads standard input, which here is the workbook file.
    const Outcome piped = Run_process(dir_, NORAV_SCORE_PATH, {}, dir_ / "made.xlsx");
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    // The same bytes under a misleading name and without a name must give the same rows and the
    // same messages.
    EXPECT_EQ(piped.Out, named.Out);
    EXPECT_EQ(piped.Err, named.Err);
    // The workbook has two sheets, Results and Report. Results is the one picked, and standard
    // error names it before anything else.
    EXPECT_EQ(piped.Err.rfind("norav-score: reading sheet \"Results\"\n", 0), 0u);

    // The eight signature bytes followed by filler. The file is no complete workbook, so the
    // refusal has to come from its first bytes.
    const std::string ole2 =
        std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "\n" + std::string(1000, '\0');
    Write("locked.xlsx", ole2);
    Write("old.csv", ole2);
    // The length is given because the text has NUL bytes in it: built from the bare literal, the
    // string would end at the first of them. The 16 are 8 of signature, 4 of length and the 4
    // letters IHDR.
    const std::string png =
        std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + std::string(500, 'x');
    Write("picture.csv", png);
    // 28 bytes: a header line of 24, three NUL bytes and a line end. The header by itself is good,
    // so the NUL bytes after it are what must be noticed.
    Write("nul.csv", std::string("id,story_immediate_test\n\0\0\0\n", 28));
    // 31 bytes with the NUL inside a column name. It has to be refused as binary, not reported as
    // a misspelt score column.
    Write("nul-header.csv", std::string("id,story_imm\0ediate_test\nP1,30\n", 31));
    Write("scores.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    const std::string oldFormat =
        ": it is an old-format workbook (.xls) or a password-protected workbook, which "
        "norav-score does not read; remove any password and save it as .xlsx or .csv\n";
    const struct {
        std::string Name;
        std::vector<std::string> Args;
        // A file of the test's folder to feed to standard input, or empty for none. Such a case
        // passes "-" as the input, and its message then says "standard input" where a file name
        // would stand.
        std::string Stdin;
        std::string Err;
    } cases[] = {
        {"an OLE2 file named .xlsx",
         {"locked.xlsx"},
         "",
         "norav-score: cannot read locked.xlsx" + oldFormat},
        {"an OLE2 file named .csv",
         {"old.csv"},
         "",
         "norav-score: cannot read old.csv" + oldFormat},
        {"an OLE2 file piped in",
         {"-"},
         "old.csv",
         "norav-score: cannot read standard input" + oldFormat},
        {"a PDF file",
         {"scores.pdf"},
         "",
         "norav-score: cannot read scores.pdf: it is a PDF document, not a table; save the table "
         "as .xlsx or .csv\n"},
        // A picture or other binary file is refused, not scored into rows of junk.
        {"a PNG named .csv",
         {"picture.csv"},
         "",
         "norav-score: cannot read picture.csv: it is a PNG image, not a table; save the table "
         "as .xlsx or .csv\n"},
        {"a PNG piped in",
         {"-"},
         "picture.csv",
         "norav-score: cannot read standard input: it is a PNG image, not a table; save the "
         "table as .xlsx or .csv\n"},
        {"NUL bytes after a header",
         {"nul.csv"},
         "",
         "norav-score: cannot read nul.csv: it is not text but a binary file; save the table as "
         ".xlsx or .csv\n"},
        {"a NUL byte in a header piped in",
         {"-"},
         "nul-header.csv",
         "norav-score: cannot read standard input: it is not text but a binary file; save the "
         "table as .xlsx or .csv\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Outcome outcome = Run_process(dir_, NORAV_SCORE_PATH, c.Args,
                                            c.Stdin.empty() ? fs::path() : dir_ / c.Stdin);
        EXPECT_EQ(outcome.Status, 2);
        EXPECT_EQ(outcome.Err, c.Err);
        // Refused before anything is written, so no row made of binary data can reach the output.
        EXPECT_EQ(outcome.Out, "");
    }
}

// One table in every workbook form a lab saves: openpyxl's and pandas' workbooks (a README
// sheet first, ids formatted 000, dates and a date and time), the same saved as .xlsm, an
// OpenDocument spreadsheet, and each through standard input (a pipe). Every form scores as the
// same rows as the clean CSV, the sheet read named on standard error.
TEST_F(NoravScoreFiles, WorkbookFormsScoreAsTheirCsv) {
    // The dates are written as the scorer is to give them for workbook cells: a plain date as
    // 2024-03-01, a date with a time joined by T and with seconds.
    Write("clean.csv",
          "id,visit,seen,age,story_immediate_test,story_immediate_retest\n"
          "007,2024-03-01,2024-03-01T09:00:00,40,30,35\n"
          "P2,2024-03-02,2024-03-02T14:30:00,41,,35\n"
          "P3,2024-03-03,2024-03-03T08:15:00,42,30.5,35\n");
    const Outcome clean = Run({"clean.csv"});
    ASSERT_EQ(clean.Status, 0) << clean.Err;
    // A Python expression for one table row, spliced into the script below inside a loop that
    // supplies row.
    const std::string odsRow =
        "'<table:table-row>' + ''.join(cell(v) for v in row) + '</table:table-row>'";
    // Three details decide the comparison. The id 7 with the format 000 must be read as 007, as it
    // is shown. In the OpenDocument file the dates have the text x, so their value must come from
    // the date-value attribute. In the two workbooks of openpyxl and the one of pandas the scores
    // are on the second sheet, behind a README.
    if (!Python(
            "import datetime, zipfile, openpyxl, pandas as pd\n"
            "D, T = datetime.date, datetime.datetime\n"
            "rows = [['id', 'visit', 'seen', 'age', 'story_immediate_test',"
            " 'story_immediate_retest'],\n"
            "        [7, D(2024, 3, 1), T(2024, 3, 1, 9), 40, 30, 35],\n"
            "        ['P2', D(2024, 3, 2), T(2024, 3, 2, 14, 30), 41, None, 35],\n"
            "        ['P3', D(2024, 3, 3), T(2024, 3, 3, 8, 15), 42, 30.5, 35]]\n"
            "wb = openpyxl.Workbook()\n"
            "wb.active.title = 'README'\n"
            "wb.active.append(['Scores of the spring visits; one person a row'])\n"
            "ws = wb.create_sheet('Scores')\n"
            "for row in rows: ws.append(row)\n"
            "ws['A2'].number_format = '000'\n"
            "wb.save('openpyxl.xlsx')\n"
            "wb.save('macros.xlsm')\n"
            "frame = pd.DataFrame(rows[1:], columns=rows[0])\n"
            "frame['id'] = ['007', 'P2', 'P3']\n"
            "with pd.ExcelWriter('pandas.xlsx', engine='openpyxl') as writer:\n"
            "    pd.DataFrame({'about': ['scores']}).to_excel(writer, sheet_name='README',"
            " index=False)\n"
            "    frame.to_excel(writer, sheet_name='Scores', index=False)\n"
            "def cell(v):\n"
            "    if v is None: return '<table:table-cell/>'\n"
            "    if isinstance(v, datetime.date):\n"
            "        return ('<table:table-cell office:value-type=\"date\" "
            "office:date-value=\"%s\">"
            "<text:p>x</text:p></table:table-cell>' % v.isoformat())\n"
            "    if isinstance(v, (int, float)):\n"
            "        shown = '%03d' % v if v == 7 else str(v)\n"
            "        return ('<table:table-cell office:value-type=\"float\" office:value=\"%s\">"
            "<text:p>%s</text:p></table:table-cell>' % (v, shown))\n"
            "    return ('<table:table-cell office:value-type=\"string\"><text:p>%s</text:p>"
            "</table:table-cell>' % v)\n"
            "content = ('<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:"
            "xmlns:office:1.0\" xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"README\"><table:table-row>'\n"
            "    + cell('notes') + '</table:table-row></table:table>'\n"
            "    + '<table:table table:name=\"Scores\">' + ''.join(" +
            odsRow +
            " for row in rows)\n"
            "    + '</table:table></office:spreadsheet></office:body></office:document-content>')\n"
            "with zipfile.ZipFile('book.ods', 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "    z.writestr(zipfile.ZipInfo('mimetype'), "
            "'application/vnd.oasis.opendocument.spreadsheet', zipfile.ZIP_STORED)\n"
            "    z.writestr('content.xml', content)\n")) {
        GTEST_SKIP() << "no python3 with pandas and openpyxl";
    }
    // The line about the sheet is the one difference from the messages of the CSV. README has no
    // score column in its first row, so Scores is read without --sheet.
    const std::string err = "norav-score: reading sheet \"Scores\"\n" + clean.Err;
    for (const std::string file : {"openpyxl.xlsx", "macros.xlsm", "pandas.xlsx", "book.ods"}) {
        SCOPED_TRACE(file);
        const Outcome named = Run({file});
        EXPECT_EQ(named.Status, 0);
        EXPECT_EQ(named.Err, err);
        EXPECT_EQ(named.Out, clean.Out);

        // Through a pipe, which cannot be read twice: its first bytes tell the format.
        int ends[2];
        // Close-on-exec keeps the write end out of the scorer. If it inherited that end, it would
        // hold its own input open and wait for an end that does not come.
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        const std::string bytes = Read_bytes(dir_ / file);
        // A pipe holds a limited amount, so writing a larger workbook from this thread before the
        // scorer runs could block for good. The thread borrows bytes, which must therefore live
        // until the join below, and owns the write end, which it closes itself.
        std::thread writer([fd = ends[1], &bytes] {
            for (std::size_t done = 0; done < bytes.size();) {
                // One call may take just part of the data, so the loop goes on from the count
                // written so far and stops on an error.
                const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0) break;
                done += static_cast<std::size_t>(put);
            }
            // Closing the write end is what tells the scorer that its input is complete.
            close(fd);
        });
        ProgramRun run;
        run.Program = NORAV_SCORE_PATH;
        run.Folder = dir_;
        run.StdinFd = ends[0];
        run.StdoutFile = dir_ / "out";
        run.StderrFile = dir_ / "err";
        // The private copy of a piped workbook goes where TMPDIR says, and is gone at the end.
        fs::create_directories(dir_ / "tmp");
        // Points temporary files into a folder made empty for this run, so that the check at the
        // end can see whether one was left behind.
        run.Environment = {{"TMPDIR", (dir_ / "tmp").string()}};
        const ProgramEnd end = Run_program(run);
        // Closed before the join: while a read end is open, a writer waiting on a full pipe that
        // nobody reads would not return.
        close(ends[0]);
        writer.join();
        EXPECT_EQ(end.Status, 0);
        EXPECT_EQ(Read_bytes(dir_ / "out"), clean.Out);
        // The same messages as for the named file, so whatever copy the scorer makes of the pipe
        // does not show in them.
        EXPECT_EQ(Read_bytes(dir_ / "err"), err);
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    }
}

// A workbook's number cells are read in the fewest digits that give their value, in plain
// notation, whatever digits the file stores (Excel stores 17, some writers an exponent): so an
// echoed score is what the sheet shows, a missing value code that is a number matches a cell of
// that value, and a rejected row reads back as it was. Written at test time as the bytes such
// files hold.
TEST_F(NoravScoreFiles, WorkbookNumbersAreReadInTheirShortestForm) {
    // The values as the files store them, not as they are to be read: 1.4125000000000001 is to
    // become 1.4125, 3.05E1 becomes 30.5, -9.9E1 becomes -99 and 9.99E2 becomes 999.
    const std::string cells =
        "rows = [['id', 'story_immediate_test', 'story_immediate_retest'],\n"
        "        ['P1', '1.4125000000000001', '3.05E1'],\n"
        "        ['P2', '-9.9E1', '35'],\n"
        "        ['P3', '9.99E2', '35']]\n";
    // The parts of both files are written by hand, because a library would choose its own digits
    // for the numbers. A value that begins with a digit or a minus sign becomes a number cell,
    // others become text. The OpenDocument cells show x, so a reader that took the shown text in
    // place of the stored value would fail.
    if (!Python(
            "import zipfile\n" + cells +
            "def xcell(r, c, v):\n"
            "    ref = 'ABC'[c] + str(r)\n"
            "    if r == 1 or not v[0].isdigit() and v[0] != '-':\n"
            "        return '<c r=\"%s\" t=\"inlineStr\"><is><t>%s</t></is></c>' % (ref, v)\n"
            "    return '<c r=\"%s\"><v>%s</v></c>' % (ref, v)\n"
            "sheet = ('<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
            "main\"><sheetData>' + ''.join('<row r=\"%d\">' % (i + 1) + ''.join(xcell(i + 1, c, v)"
            " for c, v in enumerate(row)) + '</row>' for i, row in enumerate(rows))"
            " + '</sheetData></worksheet>')\n"
            "with zipfile.ZipFile('stored.xlsx', 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "    z.writestr('[Content_Types].xml', '<Types/>')\n"
            "    z.writestr('xl/workbook.xml', '<workbook xmlns:r=\"http://schemas.openxmlformats"
            ".org/officeDocument/2006/relationships\"><sheets><sheet name=\"Data\" sheetId=\"1\""
            " r:id=\"rId1\"/></sheets></workbook>')\n"
            "    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship"
            " Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
            "    z.writestr('xl/worksheets/sheet1.xml', sheet)\n"
            "def ocell(v):\n"
            "    if v[0].isdigit() or v[0] == '-':\n"
            "        return ('<table:table-cell office:value-type=\"float\" office:value=\"%s\">"
            "<text:p>x</text:p></table:table-cell>' % v)\n"
            "    return ('<table:table-cell office:value-type=\"string\"><text:p>%s</text:p>"
            "</table:table-cell>' % v)\n"
            "content = ('<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:"
            "xmlns:office:1.0\" xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"Data\">' + ''.join("
            "'<table:table-row>' + ''.join(ocell(v) for v in row) + '</table:table-row>'"
            " for row in rows)\n"
            "    + '</table:table></office:spreadsheet></office:body></office:document-content>')\n"
            "with zipfile.ZipFile('stored.ods', 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "    z.writestr(zipfile.ZipInfo('mimetype'), "
            "'application/vnd.oasis.opendocument.spreadsheet', zipfile.ZIP_STORED)\n"
            "    z.writestr('content.xml', content)\n")) {
        GTEST_SKIP() << "no python3 with pandas and openpyxl";
    }
#ifndef NORAV_HAVE_XLSX
    GTEST_SKIP() << "built without workbooks";
#endif
    for (const std::string file : {"stored.xlsx", "stored.ods"}) {
        SCOPED_TRACE(file);
        // The code -99 has to match the cell stored as -9.9E1, which it does by value and not by
        // its characters.
        const Outcome outcome = Run({"--na", "-99", file});
        EXPECT_EQ(outcome.Status, 1) << outcome.Err;
        // The message shows the score with three decimals, 999.000, while the output cell checked
        // below has the short form 999.
        EXPECT_NE(outcome.Err.find("line 4, id P3, story_immediate_test: INPUT ERROR / (  Story "
                                   "Immediate Recall raw score :  999.000  )"),
                  std::string::npos)
            << outcome.Err;
        const Table table = Parse_csv(outcome.Out);
        ASSERT_EQ(table.size(), 4u);
        const auto p1 = Row_of(table, "P1");
        EXPECT_EQ(p1.at("status"), "ok");
        EXPECT_EQ(p1.at("story_immediate_test"), "1.4125");
        // Plain notation without an exponent, and no zeros added at the end.
        EXPECT_EQ(p1.at("story_immediate_retest"), "30.5");
        const auto p2 = Row_of(table, "P2");
        EXPECT_EQ(p2.at("status"), "ok");
        EXPECT_EQ(p2.at("story_immediate_test"), "");  // -99: missing
        const auto p3 = Row_of(table, "P3");
        EXPECT_EQ(p3.at("status"), "error");
        // A rejected row keeps the score that caused it, which is what lets the next run reject it
        // again.
        EXPECT_EQ(p3.at("story_immediate_test"), "999");

        // Scored again, the rejected row is rejected again.
        Write("again.csv", outcome.Out);
        // The output is itself a valid input: its result columns are accepted in the header, and
        // the second run must give the very same bytes, with the status 1 coming from P3 again.
        const Outcome again = Run({"again.csv"});
        EXPECT_EQ(again.Status, 1);
        EXPECT_EQ(again.Out, outcome.Out);
    }
}

// Workbooks that cannot be scored as they are: the status is 2 and the message names the cause
// (the cell, the sheets, what the file is) and what to do.
TEST_F(NoravScoreFiles, WorkbooksThatCannotBeScoredSayWhy) {
    // Makes three files, each with another obstacle. A formula saved by openpyxl has no stored
    // result, because openpyxl does not calculate; it is in cell B3, below the header and P1. The
    // README sheet has a header but no score column, and the zip file is no workbook at all.
    if (!Python("import zipfile, openpyxl\n"
                "wb = openpyxl.Workbook()\n"
                "ws = wb.active\n"
                "ws.title = 'Data'\n"
                "ws.append(['id', 'story_immediate_test', 'story_immediate_retest'])\n"
                "ws.append(['P1', 30, 35])\n"
                "ws.append(['P2', '=B2+1', 35])\n"
                "wb.save('formula.xlsx')\n"
                "wb = openpyxl.Workbook()\n"
                "wb.active.title = 'README'\n"
                "wb.active.append(['id', 'age'])\n"
                "wb.save('readme.xlsx')\n"
                "with zipfile.ZipFile('photos.zip', 'w') as z:\n"
                "    z.writestr('a.txt', 'not a table')\n")) {
        GTEST_SKIP() << "no python3 with openpyxl";
    }
    // A text file for the case in which --sheet is given without a workbook to pick from.
    Write("in.csv", "id,story_immediate_test\nP1,30\n");
    const struct {
        std::string Name;
        std::vector<std::string> Args;
        // All of standard error. The line about reading a sheet appears just in the formula case,
        // where a sheet was found and opened before the fault was met.
        std::string Err;
    } cases[] = {
        {"a formula without a saved value",
         {"formula.xlsx"},
         "norav-score: reading sheet \"Data\"\n"
         "norav-score: sheet \"Data\" cell B3 holds a formula without a saved value; open and "
         "save the file in a spreadsheet program, or save it as CSV\n"},
        {"no sheet with score columns",
         {"readme.xlsx"},
         "norav-score: no sheet of readme.xlsx has a header that names a score column (such as "
         "\"figure_immediate_test\"); its sheets are 1 \"README\"; choose one with --sheet\n"},
        {"a sheet that is not there",
         {"--sheet", "Scores", "formula.xlsx"},
         "norav-score: --sheet Scores: formula.xlsx has no sheet of that name or number; its "
         "sheets are 1 \"Data\"\n"},
        {"a sheet of a text file",
         {"--sheet", "1", "in.csv"},
         "norav-score: --sheet picks a sheet of a workbook, but in.csv is text (CSV)\n"},
        {"a zip of something else",
         {"photos.zip"},
         "norav-score: cannot read photos.zip: a zip file, but neither an xlsx workbook (it has "
         "no xl/workbook.xml) nor an OpenDocument spreadsheet; save the table as .xlsx or .csv\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Outcome outcome = Run(c.Args);
        EXPECT_EQ(outcome.Status, 2);
        EXPECT_EQ(outcome.Err, c.Err);
        // Rows before the formula's may have been written; none after it.
        EXPECT_EQ(outcome.Out.find("P2"), std::string::npos);
    }
    // Named, a sheet without score columns is read as asked, and has no score to give.
    const Outcome asked = Run({"--sheet", "README", "readme.xlsx"});
    EXPECT_EQ(asked.Status, 2);
    // Without --sheet the same file fails with a list of its sheets. Here the sheet is chosen, so
    // the complaint is about its header; what follows the reason is not compared.
    EXPECT_EQ(asked.Err.rfind("norav-score: no score column in the header", 0), 0u) << asked.Err;
    EXPECT_EQ(asked.Out, "");
}

// The workbook written twice from the same input is the same file, byte for byte, also when the
// runs fall in different seconds; it is dated SOURCE_DATE_EPOCH when that is set.
TEST_F(NoravScoreFiles, WorkbookOutputIsTheSameEachRun) {
    Write("in.csv", "id,age,story_immediate_test,story_immediate_retest\nP1,40,30,35\n");
    ASSERT_EQ(Run({"--format", "xlsx", "-o", "first.xlsx", "in.csv"}).Status, 0);
    // 1.1 seconds is longer than a second, so the two runs cannot fall in the same one, and a time
    // taken from the clock in whole seconds would make the files differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(Run({"--format", "xlsx", "-o", "second.xlsx", "in.csv"}).Status, 0);
    EXPECT_EQ(Read_bytes(dir_ / "first.xlsx"), Read_bytes(dir_ / "second.xlsx"));

    // Run has no way to set a variable, so this run is put together by hand.
    ProgramRun run;
    run.Program = NORAV_SCORE_PATH;
    run.Args = {"--format", "xlsx", "-o", "dated.xlsx", "in.csv"};
    run.Folder = dir_;
    run.StderrFile = dir_ / "err";
    run.Environment = {{"SOURCE_DATE_EPOCH", "1700000000"}};
    ASSERT_EQ(Run_program(run).Status, 0);
    // Reads the creation time out of the document properties inside the workbook; its 20
    // characters are a date and time down to the second with the Z at the end.
    if (!Python(
            "import zipfile\n"
            "for name in ['first.xlsx', 'dated.xlsx']:\n"
            "    core = zipfile.ZipFile(name).read('docProps/core.xml').decode()\n"
            "    print(core.split('<dcterms:created xsi:type=\"dcterms:W3CDTF\">')[1][:20])\n")) {
        GTEST_SKIP() << "no python3";
    }
    // The workbook made without the variable has a fixed date, the start of 2000, in place of the
    // time of the run. 1700000000 seconds after the start of 1970 is 2023-11-14T22:13:20Z.
    EXPECT_EQ(Python_output(), "2000-01-01T00:00:00Z\n2023-11-14T22:13:20Z\n");
}

// The scorer's own workbook scored again gives what scoring the input gave, its rejected rows
// rejected again: their cells are in the Results sheet as read.
TEST_F(NoravScoreFiles, ScoringTheScorersWorkbookKeepsItsRejections) {
#ifndef NORAV_HAVE_XLSX
    GTEST_SKIP() << "built without workbooks";
#endif
    // The rows fail in different ways: a lone point (P2), text that is no number in both cells
    // (P3), a score of 999 (P4) and a row one field short (P5). P1 has both scores and P6 has no
    // retest. The input's own Status column differs from the scorer's status column by case alone,
    // which must not disturb the second reading.
    Write("in.csv",
          "id,Status,story_immediate_test,story_immediate_retest\n"
          "P1,Complete,1.4125,35\n"
          "P2,Complete,.,35\n"
          "P3,,5-,3 0\n"
          "P4,,999,35\n"
          "P5,,30\n"
          "P6,,30.5,\n");
    const Outcome csv = Run({"in.csv"});
    // The yardstick for the second reading, with status 1 because rows are rejected.
    ASSERT_EQ(csv.Status, 1) << csv.Err;
    ASSERT_EQ(Run({"--format", "xlsx", "-o", "scored.xlsx", "in.csv"}).Status, 1);
    const Outcome again = Run({"scored.xlsx"});
    EXPECT_EQ(again.Status, 1);
    // Direct from the text or by way of the workbook, the output is the same byte for byte.
    EXPECT_EQ(again.Out, csv.Out);
    EXPECT_NE(again.Err.find("line 6, id P5, the row has 3 fields but the header has 4\n"),
              std::string::npos)
        << again.Err;
}

// A workbook past a bound stops with exit 2 and the place named, after the rows before it.
TEST_F(NoravScoreFiles, WorkbookPastItsGridStopsNamingTheCell) {
    // A minimal workbook written by hand, with two good rows and then a cell whose reference lies
    // far beyond XFD, the last of the 16384 columns a sheet can have. Its sheet has no name, so
    // the messages show an empty one.
    if (!Python("import zipfile\n"
                "with zipfile.ZipFile('grid.xlsx', 'w') as z:\n"
                "    z.writestr('xl/workbook.xml', '<workbook><sheets><sheet r:id=\"r1\" "
                "xmlns:r=\"x\"/></sheets></workbook>')\n"
                "    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship "
                "Id=\"r1\" Target=\"worksheets/s.xml\"/></Relationships>')\n"
                "    z.writestr('xl/worksheets/s.xml', '<worksheet><sheetData>'\n"
                "        '<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>id</t></is></c>'\n"
                "        '<c r=\"B1\" t=\"inlineStr\"><is><t>story_immediate_test</t></is></c>"
                "</row>'\n"
                "        '<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>30</v></c></row>'\n"
                "        '<row r=\"3\"><c r=\"ZZZZZ3\"><v>1</v></c></row>'\n"
                "        '</sheetData></worksheet>')\n")) {
        GTEST_SKIP() << "no python3";
    }
    const Outcome outcome = Run({"grid.xlsx"});
    EXPECT_EQ(outcome.Status, 2);
    EXPECT_EQ(outcome.Err,
              "norav-score: reading sheet \"\"\n"
              "norav-score: cell \"ZZZZZ3\" is past the last column of a sheet, XFD\n");
    // The rows are written as they are read, so status 2 does not mean an empty output here: what
    // came before the bad cell is already out.
    EXPECT_EQ(Parse_csv(outcome.Out).size(), 2u);  // the header and row 2
}
#endif

}  // namespace
}  // namespace norav::tests
