// norav-score on files that the tools of a research lab write, made by those tools at test time:
// R's write.csv family and LibreOffice's exports (workbooks, a Windows code page, UTF-16, the
// old binary format). Each form must score as the same rows as the clean UTF-8 CSV it was made
// from, or stop with exit 2 and a message that names the cause. A form whose tool is not
// installed is skipped and said so.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "support/csv_table.hpp"
#include "support/run_process.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

// Four people, accents in the ids and in a carried column (each also in Windows-1252), a missing
// test and a missing retest score, a decimal score.
const std::string CleanCsv =
    "id,site,age,story_immediate_test,story_immediate_retest,list_learning_test,"
    "list_learning_retest\n"
    "P1,M\xC3\xA1laga,40,30,35,50,55\n"
    "P2,K\xC3\xB6ln,41,,35,48,\n"
    "P3,Montr\xC3\xA9\x61l,42,30.5,35,40,44\n"
    "Jos\xC3\xA9,Z\xC3\xBCrich,43,31,33,61,60\n";

const std::vector<std::string> Ids = {"P1", "P2", "P3", "Jos\xC3\xA9"};

enum class Tool { R, Office };

struct Form {
    std::string Name;
    Tool By;
    // R: the code after the clean file is read into df. Office: the --convert-to argument.
    std::string Make;
    std::string File;  // what the tool writes
    std::vector<std::string> Options;
    int Status;           // 0: the same rows as the clean file's; 2: refused
    std::string ErrPart;  // on standard error
};

class NoravScoreLabTools : public testing::Test {
  protected:
    // Runs a tool in the folder, its output and errors to tool.out; false when it is not here.
    bool Make(const Form& form) const {
        ProgramRun run;
        run.Folder = dir_;
        if (form.By == Tool::R) {
#ifdef NORAV_RSCRIPT
            run.Program = NORAV_RSCRIPT;
            run.Args = {"--vanilla", "-e",
                        "df <- read.csv('clean.csv', encoding = 'UTF-8', check.names = FALSE); " +
                            form.Make};
#else
            return false;
#endif
        } else {
#ifdef NORAV_SOFFICE
            const fs::path out = dir_ / ("office-" + std::to_string(++conversions_));
            run.Program = NORAV_SOFFICE;
            run.Args = {"--headless",
                        "--norestore",
                        "-env:UserInstallation=file://" + (dir_ / "profile").string(),
                        "--infilter=CSV:44,34,76",
                        "--convert-to",
                        form.Make,
                        "--outdir",
                        out.string(),
                        "clean.csv"};
            run.Environment = {{ "HOME", dir_.string() }};
#else
            return false;
#endif
        }
        const int log =
            open((dir_ / "tool.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(log, 0);
        run.StdoutFd = log;
        run.StderrFd = log;
        const ProgramEnd end = Run_program(run);
        close(log);
        EXPECT_EQ(end.Status, 0) << Read_bytes(dir_ / "tool.out");
        if (form.By == Tool::Office) {
            // LibreOffice names its output after the input; each conversion has its own folder.
            const fs::path out = dir_ / ("office-" + std::to_string(conversions_));
            for (const auto& entry : fs::directory_iterator(out)) {
                fs::rename(entry.path(), dir_ / form.File);
            }
        }
        EXPECT_TRUE(fs::exists(dir_ / form.File)) << Read_bytes(dir_ / "tool.out");
        return true;
    }

    ProcessOutcome Score(std::vector<std::string> args, const std::string& file) const {
        args.push_back(file);
        return Run_process(dir_, NORAV_SCORE_PATH, args);
    }

    TempFolder temp_{"norav-score-lab"};
    const fs::path& dir_ = temp_.Path();
    mutable int conversions_ = 0;
};

TEST_F(NoravScoreLabTools, EachFormScoresAsItsCleanCsvOrSaysWhyNot) {
    const Form forms[] = {
        {"R write.csv, with row names and NA",
         Tool::R,
         "write.csv(df, 'r.csv')",
         "r.csv",
         {},
         0,
         ""},
        {"R write.csv2: ';' and decimal comma",
         Tool::R,
         "write.csv2(df, 'r2.csv')",
         "r2.csv",
         {},
         0,
         ""},
        {"R write.table: tab, no quotes",
         Tool::R,
         "write.table(df, 'r.tsv', sep = '\\t', quote = FALSE, row.names = FALSE)",
         "r.tsv",
         {},
         0,
         ""},
        {"R write.csv in Latin-1, the encoding named",
         Tool::R,
         "write.csv(df, 'latin1.csv', row.names = FALSE, fileEncoding = 'latin1')",
         "latin1.csv",
         {"--encoding", "latin-1"},
         0,
         ""},
        {"R write.csv in Latin-1, the encoding not named",
         Tool::R,
         "write.csv(df, 'latin1-as-utf8.csv', row.names = FALSE, fileEncoding = 'latin1')",
         "latin1-as-utf8.csv",
         {},
         2,
         "--encoding"},
        {"R's dotted column names",
         Tool::R,
         "names(df) <- gsub('_', '.', names(df)); write.csv(df, 'dots.csv', row.names = FALSE)",
         "dots.csv",
         {},
         0,
         ""},
        {"LibreOffice xlsx", Tool::Office, "xlsx", "office.xlsx", {}, 0, ""},
        {"LibreOffice ods", Tool::Office, "ods", "office.ods", {}, 0, ""},
        {"LibreOffice CSV in Windows-1252 with ';'",
         Tool::Office,
         "csv:Text - txt - csv (StarCalc):59,34,1",
         "office-1252.csv",
         {"--encoding", "windows-1252"},
         0,
         ""},
        {"LibreOffice CSV as UTF-16 with a byte-order mark",
         Tool::Office,
         "csv:Text - txt - csv (StarCalc):44,34,65535",
         "office-utf16.csv",
         {},
         0,
         ""},
        {"LibreOffice xls, the old binary format",
         Tool::Office,
         "xls:MS Excel 97",
         "office.xls",
         {},
         2,
         "save it as .xlsx or .csv"},
    };

    temp_.Write("clean.csv", CleanCsv);
    const ProcessOutcome clean = Score({}, "clean.csv");
    ASSERT_EQ(clean.Status, 0) << clean.Err;
    const Table cleanTable = Parse_csv(clean.Out);
    ASSERT_EQ(cleanTable.size(), Ids.size() + 1);

    for (const Form& form : forms) {
        SCOPED_TRACE(form.Name);
        if (!Make(form)) {
            std::cout << "skipped (" << (form.By == Tool::R ? "no Rscript" : "no LibreOffice")
                      << "): " << form.Name << "\n";
            continue;
        }
        const ProcessOutcome outcome = Score(form.Options, form.File);
        EXPECT_EQ(outcome.Status, form.Status) << outcome.Err;
        EXPECT_NE(outcome.Err.find(form.ErrPart), std::string::npos) << outcome.Err;
        if (form.Status != 0) {
            EXPECT_EQ(outcome.Out, "");
            continue;
        }
        // Every column of the clean file's output, cell for cell; a tool may add columns of
        // its own (R's row names), which are carried.
        const Table table = Parse_csv(outcome.Out);
        EXPECT_EQ(table.size(), cleanTable.size()) << outcome.Out.substr(0, 200);
        for (const std::string& id : Ids) {
            const auto want = Row_of(cleanTable, id);
            const auto got = Row_of(table, id);
            EXPECT_FALSE(got.empty()) << "no row " << id;
            if (got.empty()) continue;
            for (const auto& [column, cell] : want) {
                const auto found = got.find(column);
                if (found == got.end()) {
                    ADD_FAILURE() << "no column " << column;
                } else {
                    EXPECT_EQ(found->second, cell) << id << ", " << column;
                }
            }
        }
    }
}

}  // namespace
}  // namespace norav::tests
