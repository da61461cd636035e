// Runs the built norav-score as a process, as a script would, and checks its standard output,
// standard error and exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "scoring/measure_catalogue.hpp"
#include "scoring/program_texts.hpp"
#include "support/csv_table.hpp"
#include "support/expected_report.hpp"
#include "support/run_process.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

using Outcome = ProcessOutcome;

class NoravScoreProcess : public testing::Test {
  protected:
    fs::path Write_input(const std::string& name, const std::string& text) const {
        return temp_.Write(name, text);
    }

    // Runs norav-score with the arguments, standard input from stdinFile when given.
    Outcome Run(const std::vector<std::string>& args, const fs::path& stdinFile = {}) const {
        return Run_process(dir_, NORAV_SCORE_PATH, args, stdinFile);
    }

    // Runs norav-score as run says (its program and standard error set here); its standard
    // error is read.
    Outcome Run_as(ProgramRun run) const {
        run.Program = NORAV_SCORE_PATH;
        run.StderrFile = dir_ / "err";
        Outcome outcome;
        outcome.Status = Run_program(run).Status;
        outcome.Err = Read_bytes(dir_ / "err");
        return outcome;
    }

    tests::TempFolder temp_{"norav-score-test"};
    const fs::path& dir_ = temp_.Path();
};

// Spreadsheet-style input: byte-order mark, CR LF line ends, a notes cell of three lines with
// commas and quotes, and a rejected row between two good ones.
const std::string ClinicInput =
    "\xEF\xBB\xBFid,notes,story_immediate_test,story_immediate_retest,figure_delayed_test,"
    "figure_delayed_retest\r\n"
    "P1,\"Case 7, seen twice\r\nsecond line\nthird, \"\"quoted\"\"\",30,35,,\r\n"
    "P2,,5-,3,,\r\n"
    "\"P,3\",,,,20,30\r\n";

// The report text of one result line in the missing measures' company: the seven lines with
// `line` for measure `k` and the missing line for the others.
std::string Report(const std::vector<std::string>& notes, int k, const std::string& line) {
    std::string text = "\n" + std::string(ProgramTitle) + "\n\n\n";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        text += (i == 0 ? " User's Notes: " : std::string(15, ' ')) + notes[i] + "\n";
    }
    if (!notes.empty()) text += " \n";
    text += " OUTPUTS:\n" + UnderscoreRule + "\n" + ColumnHeader + "\n" + UnderscoreRule + "\n\n";
    for (int m = 1; m <= 7; ++m) {
        text += (m == k ? line : MissingLines[m]) + "\n";
    }
    return text + UnderscoreRule + "\n\n\n";
}

const std::string& StoryImmediateLine = tests::StoryImmediate30And35;
const std::string& FigureDelayedLine = tests::FigureDelayed20And30;
const std::string RejectedMessage =
    "INPUT ERROR / (  Story Immediate Recall raw score :  5-  ) /  / Enter numeric data only.";
// Each scored row of ClinicInput has one measure of seven.
const std::string ClinicSummary =
    "norav-score: 3 rows read, 2 scored, 1 rejected; 12 missing measures in the scored rows\n";

TEST_F(NoravScoreProcess, ReportFormat) {
    const fs::path input = Write_input("clinic.csv", ClinicInput);
    const Outcome outcome = Run({"--format", "report", input.string()});
    EXPECT_EQ(outcome.Status, 1);
    // The rejected record starts on line 5: the notes above it hold two line breaks.
    EXPECT_EQ(outcome.Err, "norav-score: line 5, id P2, story_immediate_test: " + RejectedMessage +
                               "\n" + ClinicSummary);
    const std::string expected =
        Report({"Case 7, seen twice", "second line", "third, \"quoted\""}, 3, StoryImmediateLine) +
        tests::HyphenRule + "\n" + Report({}, 2, FigureDelayedLine);
    EXPECT_EQ(outcome.Out, expected);
}

// Score cells as R, SAS, SPSS and spreadsheets write them. Blanks around a score do not matter
// and a cell of blanks is missing; what the worksheet's parser would take as 0 or as another
// number (".", "-", "3 0") rejects its row, named on standard error with the --na that would
// make it missing. --na adds to NA, N/A, NaN and #N/A; --na-only replaces them.
TEST_F(NoravScoreProcess, MissingValueCodesAreRefusedUnlessNamed) {
    const fs::path input = Write_input("codes.csv",
                                       "id,story_immediate_test,story_immediate_retest\n"
                                       "P1, 30 ,\t35\xC2\xA0\n"
                                       "P2,NA,35\n"
                                       "P3,.,35\n"
                                       "P4,30, \n"
                                       "P5,3 0,35\n"
                                       "P6,-99,35\n");
    const std::string p3 =
        "norav-score: line 4, id P3, story_immediate_test: \".\" is not a score; if "
        "it marks a missing score, add --na .\n";
    const std::string p5 =
        "norav-score: line 6, id P5, story_immediate_test: \"3 0\" is not a "
        "score: it has a blank between its characters\n";
    const std::string p6 =
        "norav-score: line 7, id P6, story_immediate_test: INPUT ERROR / (  Story "
        "Immediate Recall raw score :  -99.000  ) / The valid range for NORAV "
        "Story scores is 0 to 60  \n";
    const std::string p2 =
        "norav-score: line 3, id P2, story_immediate_test: \"NA\" is not a score; "
        "if it marks a missing score, add --na NA\n";
    const struct {
        std::vector<std::string> Options;
        std::string Err;
        std::vector<std::string> Status;  // of P1 to P6
    } cases[] = {
        {{},
         p3 + p5 + p6 +
             "norav-score: 6 rows read, 3 scored, 3 rejected; 20 missing measures in the scored "
             "rows\n",
         {"ok", "ok", "error", "ok", "error", "error"}},
        // The help's example: -99 is missing too, and NA still is.
        {{"--na", "-99", "--na", "."},
         p5 + "norav-score: 6 rows read, 5 scored, 1 rejected; 34 missing measures in the scored "
              "rows\n",
         {"ok", "ok", "ok", "ok", "error", "ok"}},
        {{"--na-only", "."},
         p2 + p5 + p6 +
             "norav-score: 6 rows read, 3 scored, 3 rejected; 20 missing measures in the scored "
             "rows\n",
         {"ok", "error", "ok", "ok", "error", "error"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Options;
        args.push_back(input.string());
        const Outcome outcome = Run(args);
        const std::string what = c.Options.empty() ? "(no option)" : c.Options.front();
        EXPECT_EQ(outcome.Status, 1) << what;
        EXPECT_EQ(outcome.Err, c.Err) << what;
        std::istringstream lines(outcome.Out);
        std::string line;
        std::getline(lines, line);
        for (std::size_t row = 0; row < c.Status.size(); ++row) {
            ASSERT_TRUE(std::getline(lines, line)) << what;
            const std::string lead = "P" + std::to_string(row + 1) + ",," + c.Status[row] + ",";
            EXPECT_EQ(line.rfind(lead, 0), 0u) << what << ": " << line;
        }
        // The blanks around P1's scores are not part of them.
        EXPECT_NE(outcome.Out.find("\nP1,,ok," + std::string(17, ',') + "30,35,43.59"),
                  std::string::npos)
            << what;
    }
}

// --quiet leaves errors alone on standard error, in every format: no carried columns, no
// rejected rows, no summary; the exit status still tells of rejected rows, and a run that stops
// still says why.
TEST_F(NoravScoreProcess, QuietKeepsOnlyErrors) {
    const fs::path input = Write_input("clinic.csv", ClinicInput);
    const fs::path carried = Write_input(
        "carried.csv", "id,site,story_immediate_test,story_immediate_retest\nP1,x,.,35\n");
    const fs::path typo = Write_input("typo.csv", "id,story_imediate_test\nP1,30\n");
    std::vector<std::vector<std::string>> formats = {{"--format", "csv"}, {"--format", "report"}};
#ifdef NORAV_HAVE_XLSX
    formats.push_back({"--format", "xlsx", "-o", (dir_ / "scored.xlsx").string()});
#endif
    for (const auto& format : formats) {
        for (const fs::path& file : {input, carried}) {
            std::vector<std::string> args = format;
            args.push_back(file.string());
            EXPECT_NE(Run(args).Err, "") << format[1];
            args.insert(args.begin(), "--quiet");
            const Outcome quiet = Run(args);
            EXPECT_EQ(quiet.Status, 1) << format[1];
            EXPECT_EQ(quiet.Err, "") << format[1];
        }
        std::vector<std::string> args = format;
        args.insert(args.begin(), "--quiet");
        args.push_back(typo.string());
        const Outcome stopped = Run(args);
        EXPECT_EQ(stopped.Status, 2) << format[1];
        EXPECT_EQ(stopped.Err,
                  "norav-score: unknown score column \"story_imediate_test\" in the header (the "
                  "closest known column is \"story_immediate_test\"); if it is data, --carry "
                  "\"story_imediate_test\" keeps it\n")
            << format[1];
    }
}

TEST_F(NoravScoreProcess, ReportNotesWrapAsTheWorksheetMemoShowsThem) {
    // The memo shows 89 characters a line; a longer line wraps before the word that does not fit.
    const struct {
        std::string Notes;
        std::vector<std::string> Lines;
    } cases[] = {
        {"Retested on Form 2 after an interval of six months; the first session ended early on "
         "Monday",
         {"Retested on Form 2 after an interval of six months; the first session ended early on ",
          "Monday"}},
        {"Seen at the memory clinic for a second time; referred by the neurology ward after the "
         "follow-up MRI scans, May",
         {"Seen at the memory clinic for a second time; referred by the neurology ward after the ",
          "follow-up MRI scans, May"}},
        {std::string(110, 'x'), {std::string(89, 'x'), std::string(21, 'x')}},
    };
    for (const auto& c : cases) {
        const fs::path input =
            Write_input("notes.csv", "notes,story_immediate_test,story_immediate_retest\n\"" +
                                         c.Notes + "\",30,35\n");
        const Outcome outcome = Run({"--format", "report", input.string()});
        EXPECT_EQ(outcome.Status, 0) << outcome.Err;
        EXPECT_EQ(outcome.Out, Report(c.Lines, 3, StoryImmediateLine)) << c.Notes;
    }
}

TEST_F(NoravScoreProcess, CsvFormatIsTheDefault) {
    const fs::path input = Write_input("clinic.csv", ClinicInput);
    const Outcome outcome = Run({input.string()});
    EXPECT_EQ(outcome.Status, 1);
    // The rejection is in the output row, and named on standard error too.
    EXPECT_EQ(outcome.Err, "norav-score: line 5, id P2, story_immediate_test: " + RejectedMessage +
                               "\n" + ClinicSummary);

    // The notes come whole, as read, in one quoted cell over their three lines; taken out, each
    // row is one line.
    const std::string notesCell = "\"Case 7, seen twice\r\nsecond line\nthird, \"\"quoted\"\"\"";
    std::string out = outcome.Out;
    const std::size_t notesAt = out.find("\nP1," + notesCell + ",ok,");
    ASSERT_NE(notesAt, std::string::npos) << out;
    out.erase(notesAt + 4, notesCell.size());

    std::istringstream lines(out);
    std::string header, p1, p2, p3, extra;
    std::getline(lines, header);
    std::getline(lines, p1);
    std::getline(lines, p2);
    std::getline(lines, p3);
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_EQ(header.rfind("id,notes,status,message,figure_immediate_test,", 0), 0u);

    // Story Immediate 30 and 35: T score 43.59 (41.38 to 45.71), 26.08 (19.45 to 33.41) with
    // all seventeen digits; the other measures' cells are empty.
    const std::string empty8(8, ',');
    EXPECT_EQ(p1.substr(0, 7 + 16), "P1,,ok," + empty8 + empty8);
    EXPECT_EQ(p1.rfind(",30,35,43.59", 23), 23u);
    EXPECT_EQ(p1.substr(p1.size() - 4 * 8), std::string(4 * 8, ','));
    // A rejected row keeps its score cells as read, and no statistic.
    EXPECT_EQ(p2, "P2,,error,story_immediate_test: " + RejectedMessage + std::string(17, ',') +
                      "5-,3" + std::string(38, ','));
    EXPECT_EQ(p3.rfind("\"P,3\",,ok," + empty8 + ",20,30,45.", 0), 0u);

    // Every number reads back to a double printed with 17 significant digits.
    std::istringstream cells(p1);
    std::string cell;
    int numbers = 0;
    while (std::getline(cells, cell, ',')) {
        if (cell.empty() || cell == "P1" || cell == "ok") continue;
        char again[40];
        std::snprintf(again, sizeof again, "%.17g", std::strtod(cell.c_str(), nullptr));
        EXPECT_EQ(cell, again);
        ++numbers;
    }
    EXPECT_EQ(numbers, 8);
}

// --long writes a line per row and measure in catalogue order: the row's own cells on each, then
// the measure's key and cells, the line's status (missing where the measure was not computed)
// and the row's message.
TEST_F(NoravScoreProcess, LongFormHasALinePerRowAndMeasure) {
    const fs::path input = Write_input("small.csv",
                                       "id,site,notes,story_immediate_test,story_immediate_retest,"
                                       "speed_info_test\n"
                                       "P1,north,\"seen, twice\",30,35,40\n"
                                       "P2,south,,5-,3,\n");
    const Outcome outcome = Run({"--long", input.string()});
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(outcome.Err,
              "norav-score: carried through unchanged: \"site\"\n"
              "norav-score: line 3, id P2, story_immediate_test: INPUT ERROR / (  Story Immediate "
              "Recall raw score :  5-  ) /  / Enter numeric data only.\n"
              "norav-score: 2 rows read, 1 scored, 1 rejected; 6 missing measures in the scored "
              "rows\n");
    // The wide form's cells of Story Immediate, whose digits the long form repeats.
    const std::string wide = Run({input.string()}).Out;
    const std::size_t storyAt = wide.find(",30,35,43.59");
    ASSERT_NE(storyAt, std::string::npos) << wide;
    const std::string story = wide.substr(storyAt, wide.find(",,", storyAt + 1) - storyAt);
    EXPECT_EQ(std::count(story.begin(), story.end(), ','), 8) << story;

    const std::string empty8(8, ',');
    const std::string p1 = "P1,north,\"seen, twice\",";
    std::string expected =
        "id,site,notes,measure,test,retest,t_score,t_low,t_high,percent_lower,percent_low,"
        "percent_high,status,message\n" +
        p1 + "figure_immediate" + empty8 + ",missing,\n" + p1 + "figure_delayed" + empty8 +
        ",missing,\n" + p1 + "story_immediate" + story + ",ok,\n" + p1 + "story_delayed" + empty8 +
        ",missing,\n" + p1 + "list_learning" + empty8 + ",missing,\n" + p1 + "design_learning" +
        empty8 + ",missing,\n" + p1 + "speed_info,40" + std::string(7, ',') + ",missing,\n";
    for (const char* key : {"figure_immediate", "figure_delayed", "story_immediate",
                            "story_delayed", "list_learning", "design_learning", "speed_info"}) {
        // The rejected row's cells as read, on its story immediate line.
        expected +=
            "P2,south,," + std::string(key) +
            (key == std::string_view("story_immediate") ? ",5-,3" + std::string(6, ',') : empty8) +
            ",error,story_immediate_test: " + RejectedMessage + "\n";
    }
    EXPECT_EQ(outcome.Out, expected);
}

// The long form holds the wide form's cells, cell for cell, whatever the rows hold: notes over
// several lines, a quoted id, a rejected row, a measure with one score.
TEST_F(NoravScoreProcess, LongFormHoldsTheWideFormsCells) {
    const fs::path input =
        Write_input("clinic.csv", ClinicInput + "P4,,12,,,\r\n\"=P5\",\"@a\",30,35,20,30\r\n");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--safe-cells", "--bom"}}) {
        std::vector<std::string> args = options;
        args.push_back(input.string());
        const Outcome wideRun = Run(args);
        args.insert(args.begin(), "--long");
        const Outcome longRun = Run(args);
        EXPECT_EQ(longRun.Status, wideRun.Status);
        EXPECT_EQ(longRun.Err, wideRun.Err);
        // A byte-order mark starts both or neither.
        EXPECT_EQ(longRun.Out.substr(0, 3) == "\xEF\xBB\xBF", !options.empty());
        EXPECT_EQ(wideRun.Out.substr(0, 3) == "\xEF\xBB\xBF", !options.empty());
        const std::size_t start = options.empty() ? 0 : 3;
        const Table wide = Parse_csv(wideRun.Out.substr(start));
        const Table lines = Parse_csv(longRun.Out.substr(start));
        ASSERT_EQ(wide.size(), 6u);
        ASSERT_EQ(lines.size(), 1 + 5 * static_cast<std::size_t>(MeasureCount));
        const auto column = [](const Table& table, const std::string& name) {
            const auto at = std::find(table[0].begin(), table[0].end(), name);
            EXPECT_NE(at, table[0].end()) << name;
            return static_cast<std::size_t>(at - table[0].begin());
        };
        for (std::size_t line = 1; line < lines.size(); ++line) {
            const std::vector<std::string>& cells = lines[line];
            const std::vector<std::string>& row = wide[1 + (line - 1) / MeasureCount];
            const int k = static_cast<int>((line - 1) % MeasureCount) + 1;
            ASSERT_EQ(cells.size(), lines[0].size()) << line;
            const std::string key(Measure_key(k));
            EXPECT_EQ(cells[column(lines, "measure")], key);
            for (const char* name : {"id", "notes", "message"}) {
                EXPECT_EQ(cells[column(lines, name)], row[column(wide, name)]) << name;
            }
            for (const char* name : {"test", "retest", "t_score", "t_low", "t_high",
                                     "percent_lower", "percent_low", "percent_high"}) {
                EXPECT_EQ(cells[column(lines, name)], row[column(wide, key + "_" + name)])
                    << key << "_" << name << " of line " << line;
            }
            const std::string wideStatus = row[column(wide, "status")];
            const bool computed = !cells[column(lines, "t_score")].empty();
            EXPECT_EQ(cells[column(lines, "status")],
                      wideStatus == "ok" && !computed ? "missing" : wideStatus)
                << line;
        }
    }
}

TEST_F(NoravScoreProcess, StandardInput) {
    const fs::path input = Write_input("one.csv",
                                       "id,design_learning_test,design_learning_retest\n"
                                       "x,30,35\n");
    const Outcome dash = Run({"--format=report", "-"}, input);
    const Outcome none = Run({"--format=report"}, input);
    EXPECT_EQ(dash.Status, 0);
    EXPECT_EQ(dash.Err,
              "norav-score: 1 row read, 1 scored, 0 rejected; 6 missing measures in the scored "
              "rows\n");
    EXPECT_NE(dash.Out.find(" Design Learning (1 to 5)    30        35         57  ( 54 to  60 ) "
                            "        74.55  (64.03 to 83.60)\n"),
              std::string::npos);
    EXPECT_EQ(none.Out, dash.Out);
    EXPECT_EQ(none.Status, 0);
}

TEST_F(NoravScoreProcess, FailuresWriteNothingAndExitTwo) {
    const fs::path unknown = Write_input("unknown.csv", "id,age,story_delayd_test\n1,40,20\n");
    const fs::path repeated = Write_input("repeated.csv", "notes,id,notes\n,,\n");
    const struct {
        std::vector<std::string> Args;
        std::string ErrorPart;
    } cases[] = {
        {{unknown.string()}, "unknown score column \"story_delayd_test\""},
        {{"--format", "xlsx", unknown.string()}, "--format xlsx needs -o FILE"},
        {{"--delimiter", "|"}, "--delimiter is one of"},
        {{"-o", unknown.string(), unknown.string()}, "is the input file"},
        {{"--format", "report", repeated.string()}, "repeated column: \"notes\""},
        {{(dir_ / "no-such-file.csv").string()}, "cannot read"},
        {{dir_.string()}, "it is a directory"},
        {{"--format", "xml"}, "unknown format 'xml'"},
        {{"--long", "--format", "report", unknown.string()}, "--long is a form of the csv format"},
        {{"--long", "--format", "xlsx", "-o", "out.xlsx"}, "--long is a form of the csv format"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"a.csv", "b.csv"}, "only one input file"},
        {{}, "has no header row"},  // empty standard input
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.Args);
        EXPECT_EQ(outcome.Status, 2) << c.ErrorPart;
        EXPECT_EQ(outcome.Out, "") << c.ErrorPart;
        EXPECT_NE(outcome.Err.find(c.ErrorPart), std::string::npos) << outcome.Err;
    }
    EXPECT_EQ(Read_bytes(unknown), "id,age,story_delayd_test\n1,40,20\n");  // not written over
}

// Headers as labs write them: names read however their words are joined, --id and --carry, and
// the headers that would lose a measure refused before anything is written.
TEST_F(NoravScoreProcess, HeadersAsLabsWriteThem) {
    const std::string scores = "\nP1,70,30,35\n";
    const struct {
        std::string Header;
        std::vector<std::string> Args;
        int Status;
        std::string Found;  // in standard output when the status is 0, else in standard error
    } cases[] = {
        {"id,age,story.immediate.test,story.immediate.retest", {}, 0, "P1,70,,ok,"},
        {"ID,Age,Story Immediate Test,StoryImmediateRetest", {}, 0, "\nP1,70,,ok,"},
        {"participant_id,age,story-immediate-test,story_immediate_retest",
         {"--id", "participant_id"},
         0,
         "id,age,notes,status,"},
        {"id,age_at_retest,story_immediate_test,story_immediate_retest",
         {"--carry", "age_at_retest"},
         0,
         "id,age_at_retest,notes,status,"},
        {"id,age_at_retest,story_immediate_test,story_immediate_retest",
         {},
         2,
         "norav-score: unknown score column \"age_at_retest\" in the header (the closest known "
         "column is \"speed_info_retest\"); if it is data, --carry \"age_at_retest\" keeps it\n"},
        {"id,age,story_immediate_tst,story_immediate_retest",
         {},
         2,
         "unknown score column \"story_immediate_tst\""},
        {"id,age,story_immediate_test,story_immediate_test.1",
         {},
         2,
         "column \"story_immediate_test.1\" looks like a second story_immediate_test column"},
        {"id,story_immediate_test,age,Story Immediate Test",
         {},
         2,
         "repeated column: \"story_immediate_test\" (column 2) and \"Story Immediate Test\" "
         "(column 4) both name story_immediate_test"},
        {"id,age,site,visit", {}, 2, "no score column in the header"},
        {"id,age,story_immediate_test,story_immediate_retest",
         {"--id", "subject"},
         2,
         "the id column \"subject\" is not in the header"},
        {"id,age,story_immediate_test,story_immediate_retest",
         {"--carry", "site"},
         2,
         "the column \"site\" to carry is not in the header"},
        {"id,age,story_immediate_test,story_immediate_retest",
         {"--id", ""},
         2,
         "--id needs a column name"},
    };
    for (const auto& c : cases) {
        const fs::path input = Write_input("header.csv", c.Header + scores);
        std::vector<std::string> args = c.Args;
        args.push_back(input.string());
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Status, c.Status) << c.Header << "\n" << outcome.Err;
        if (c.Status == 0) {
            EXPECT_NE(outcome.Out.find(c.Found), std::string::npos) << c.Header;
            // Story Immediate 30 and 35 scored, whatever the header called them.
            EXPECT_NE(outcome.Out.find(",30,35,43.59"), std::string::npos) << c.Header;
        } else {
            EXPECT_EQ(outcome.Out, "") << c.Header;
            EXPECT_NE(outcome.Err.find(c.Found), std::string::npos) << outcome.Err;
        }
    }
}

// A scored file scored again gives the same bytes: its results are recognised and replaced, its
// carried columns carried once, and standard error says so.
TEST_F(NoravScoreProcess, ScoringAScoredFileGivesTheSameOutput) {
    const fs::path input =
        Write_input("visit.csv",
                    "ParticipantID,Age,Site,story.immediate.test,story.immediate.retest,"
                    "Speed Info Test,Speed Info Retest,figure_delayed_test\n"
                    "P1,70,\"north, B\",30,35,76,70.5,20\n"
                    "P2,64,south,31,,,,\n"
                    "P3,,,,,60,66,\n");
    const std::vector<std::string> options = {"--id", "ParticipantID"};
    std::vector<std::string> args = options;
    args.push_back(input.string());
    const Outcome first = Run(args);
    ASSERT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(first.Err,
              "norav-score: carried through unchanged: \"Age\", \"Site\"\n"
              "norav-score: 3 rows read, 3 scored, 0 rejected; 18 missing measures in the scored "
              "rows\n");
    EXPECT_EQ(first.Out.rfind("id,Age,Site,notes,status,message,figure_immediate_test,", 0), 0u);

    const fs::path scored = Write_input("scored.csv", first.Out);
    const std::string replaced =
        "norav-score: the input holds an earlier run's results (status, message, "
        "figure_immediate_t_score, ..., 44 columns); they are replaced by this run's\n";
    for (const std::vector<std::string>& again :
         {std::vector<std::string>{scored.string()},
          std::vector<std::string>{"--threads", "1", "--no-cache", scored.string()}}) {
        const Outcome second = Run(again);
        EXPECT_EQ(second.Status, 0);
        EXPECT_EQ(second.Err, replaced + first.Err);
        EXPECT_TRUE(second.Out == first.Out) << second.Out.substr(0, 400);
    }
    // The report too: it is made from the same scores.
    args.insert(args.begin(), {"--format", "report"});
    EXPECT_EQ(Run({"--format", "report", scored.string()}).Out, Run(args).Out);
}

// A scored file with rejected rows, scored again, rejects the same rows with the same messages:
// a rejected row shows its score cells as read, and a row rejected for what the record was (no
// cell to be rejected by) keeps the earlier run's rejection. Entered scores are echoed as read,
// not as a double's seventeen digits, and a lab's own Status column is data.
TEST_F(NoravScoreProcess, ScoringAScoredFileKeepsItsRejections) {
    const std::string overflowing(400, '9');
    const fs::path input =
        Write_input("visit.csv",
                    "id,Status,story_immediate_test,story_immediate_retest,figure_immediate_test\n"
                    "P1,Complete,1.4125, 35.50 ,\n"
                    "P2,Complete,.,35,3 0\n"
                    "P3,,5-,,\n"
                    "P4,,999,\"3,5\",\n"
                    "P5,," +
                        overflowing +
                        ",30,\n"
                        "P6,,30\n"
                        "P7,Partial,30,-0,\n");
    const Outcome first = Run({input.string()});
    ASSERT_EQ(first.Status, 1) << first.Err;
    const std::string rejections =
        "norav-score: line 3, id P2, figure_immediate_test: \"3 0\" is not a score: it has a "
        "blank between its characters\n"
        "norav-score: line 4, id P3, story_immediate_test: INPUT ERROR / (  Story Immediate "
        "Recall raw score :  5-  ) /  / Enter numeric data only.\n"
        "norav-score: line 5, id P4, story_immediate_test: INPUT ERROR / (  Story Immediate "
        "Recall raw score :  999.000  ) / The valid range for NORAV Story scores is 0 to 60  \n"
        "norav-score: line 6, id P5, story_immediate_test: Floating point overflow\n"
        "norav-score: line 7, id P6, the row has 3 fields but the header has 5\n";
    EXPECT_EQ(first.Err, "norav-score: carried through unchanged: \"Status\"\n" + rejections +
                             "norav-score: 7 rows read, 2 scored, 5 rejected; 12 missing "
                             "measures in the scored rows\n");
    const Table table = Parse_csv(first.Out);
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(table[0][1], "Status");
    EXPECT_EQ(table[0][3], "status");
    const auto cells = [&](const std::string& id) {
        const auto row = Row_of(table, id);
        return row.at("status") + " " + row.at("figure_immediate_test") + " " +
               row.at("story_immediate_test") + " " + row.at("story_immediate_retest");
    };
    EXPECT_EQ(cells("P1"), "ok  1.4125 35.50");
    EXPECT_EQ(cells("P2"), "error 3 0 . 35");
    EXPECT_EQ(cells("P3"), "error  5- ");
    EXPECT_EQ(cells("P4"), "error  999 3,5");
    EXPECT_EQ(cells("P5"), "error  " + overflowing + " 30");
    EXPECT_EQ(cells("P6"), "error   ");
    EXPECT_EQ(cells("P7"), "ok  30 -0");
    EXPECT_EQ(Row_of(table, "P5").at("message"), "story_immediate_test: Floating point overflow");
    EXPECT_EQ(Row_of(table, "P7").at("Status"), "Partial");
    EXPECT_EQ(Row_of(table, "P4").at("story_immediate_t_score"), "");

    const fs::path scored = Write_input("scored.csv", first.Out);
    const std::string replaced =
        "norav-score: the input holds an earlier run's results (status, message, "
        "figure_immediate_t_score, ..., 44 columns); they are replaced by this run's\n";
    for (const std::vector<std::string>& again :
         {std::vector<std::string>{scored.string()},
          std::vector<std::string>{"--threads", "1", "--no-cache", scored.string()}}) {
        const Outcome second = Run(again);
        EXPECT_EQ(second.Status, 1);
        EXPECT_EQ(second.Err, replaced + first.Err);
        EXPECT_TRUE(second.Out == first.Out) << second.Out;
    }
    // The report of the accepted rows too.
    EXPECT_EQ(Run({"--format", "report", scored.string()}).Out,
              Run({"--format", "report", input.string()}).Out);
}

// A missing value code that is a number stands for every cell of that value, as other programs
// write it (pandas -99.0, SPSS F8.2 -99.00), and for no other number.
TEST_F(NoravScoreProcess, NumericMissingCodeMatchesItsValue) {
    const fs::path input = Write_input("codes.csv",
                                       "id,story_immediate_test,story_immediate_retest\n"
                                       "P1,-99,35\n"
                                       "P2,-99.0,35\n"
                                       "P3, -99.00 ,35\n"
                                       "P4,-099,35\n"
                                       "P5,-99.001,35\n"
                                       "P6,30,-99.000\n");
    const struct {
        std::vector<std::string> Options;
        std::string Status;  // of P1 to P6
    } cases[] = {
        {{}, "error error error error error error"},
        {{"--na", "-99"}, "ok ok ok ok error ok"},
        {{"--na", "-99.00"}, "ok ok ok ok error ok"},
        {{"--na-only", "-99.0"}, "ok ok ok ok error ok"},
        {{"--na", "99"}, "error error error error error error"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Options;
        args.push_back(input.string());
        const Outcome outcome = Run(args);
        const std::string what = c.Options.empty() ? "(no option)" : c.Options.back();
        EXPECT_EQ(outcome.Status, 1) << what;
        const Table table = Parse_csv(outcome.Out);
        ASSERT_EQ(table.size(), 7u) << what;
        std::string status;
        for (int i = 1; i <= 6; ++i) {
            status += (i > 1 ? " " : "") + Row_of(table, "P" + std::to_string(i)).at("status");
        }
        EXPECT_EQ(status, c.Status) << what;
        if (status.starts_with("error")) continue;
        // A missing score shows as none; the rejected row shows its cell.
        EXPECT_EQ(Row_of(table, "P3").at("story_immediate_test"), "") << what;
        EXPECT_EQ(Row_of(table, "P5").at("story_immediate_test"), "-99.001") << what;
        EXPECT_NE(outcome.Err.find("line 6, id P5, story_immediate_test: INPUT ERROR"),
                  std::string::npos)
            << what;
    }
}

// A lab's own Status or Message column, or one named as a statistic, is carried, also when
// --carry names it; only the whole set of the output's columns is an earlier run's.
TEST_F(NoravScoreProcess, ALabsStatusColumnIsCarried) {
    const fs::path input = Write_input(
        "survey.csv",
        "id,Status,Message,story_immediate_t_score,story_immediate_test,story_immediate_retest\n"
        "P1,IP Address,hello,61,30,35\n");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--carry", "Status"}}) {
        std::vector<std::string> args = options;
        args.push_back(input.string());
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Status, 0) << outcome.Err;
        EXPECT_EQ(outcome.Err.rfind("norav-score: carried through unchanged: \"Status\", "
                                    "\"Message\", \"story_immediate_t_score\"\n",
                                    0),
                  0u)
            << outcome.Err;
        const Table table = Parse_csv(outcome.Out);
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(table[0].begin(), table[0].begin() + 7),
                  (std::vector<std::string>{"id", "Status", "Message", "story_immediate_t_score",
                                            "notes", "status", "message"}));
        EXPECT_EQ(std::vector<std::string>(table[1].begin(), table[1].begin() + 6),
                  (std::vector<std::string>{"P1", "IP Address", "hello", "61", "", "ok"}));
    }
}

TEST_F(NoravScoreProcess, HelpAndAllAccepted) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("Usage: norav-score [OPTIONS] [FILE]\n", 0), 0u);
    EXPECT_EQ(help.Err, "");

    const fs::path input =
        Write_input("ok.csv", "speed_info_retest,speed_info_test,id\n0,120,a\n,,b\n");
    const Outcome ok = Run({input.string()});
    EXPECT_EQ(ok.Status, 0);
    // No progress when standard error is not a terminal, and the summary without the time.
    EXPECT_EQ(ok.Err,
              "norav-score: 2 rows read, 2 scored, 0 rejected; 13 missing measures in the scored "
              "rows\n");
}

// The version is the one set for the whole project, printed alone on standard output.
TEST_F(NoravScoreProcess, VersionPrintsTheNameAndTheProjectVersion) {
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "norav-score " NORAV_PROJECT_VERSION "\n");
    EXPECT_EQ(version.Err, "");
}

// This build reproduces the published examples: the self-test passes and says so.
TEST_F(NoravScoreProcess, SelfTestPasses) {
    const Outcome selfTest = Run({"--self-test"});
    EXPECT_EQ(selfTest.Status, 0);
    EXPECT_EQ(selfTest.Out,
              "norav-score: self-test passed: the published examples print as they must\n");
    EXPECT_EQ(selfTest.Err, "");
}

// Repeated and varied scores, decimals, notes, blank lines and bad rows: the output does not
// depend on the number of threads or on the cache.
TEST_F(NoravScoreProcess, SameOutputWithOneOrTwoThreadsWithAndWithoutCache) {
    std::string text =
        "id,notes,figure_immediate_test,figure_immediate_retest,speed_info_test,"
        "speed_info_retest,story_delayed_test,story_delayed_retest\n";
    for (int row = 1; row <= 300; ++row) {
        const std::string notes =
            row % 50 == 0 ? "\"note " + std::to_string(row) + ",\nmore\"" : "";
        const std::string bad = row % 97 == 0 ? "61" : std::to_string(row % 13 + 40);
        text += std::to_string(row) + "," + notes + "," + std::to_string(50 + row % 4) + "," +
                std::to_string(row % 5 + 48) + "," + (row % 3 ? "76" : "70.5") + "," +
                std::to_string(row % 120) + "," + bad + ",45\n";
        if (row % 100 == 0) text += "\n";
    }
    const fs::path input = Write_input("many.csv", text);
    for (const std::string format : {"csv", "report"}) {
        const Outcome reference = Run({"--format", format, "--threads", "1", input.string()});
        EXPECT_EQ(reference.Status, 1);
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"--threads", "2"},
              std::vector<std::string>{"--threads", "2", "--no-cache"},
              std::vector<std::string>{"--threads", "1", "--no-cache"}}) {
            std::vector<std::string> args = {"--format", format};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(input.string());
            const Outcome outcome = Run(args);
            EXPECT_EQ(outcome.Status, reference.Status);
            EXPECT_TRUE(outcome.Out == reference.Out) << format << " " << options[1];
            EXPECT_EQ(outcome.Err, reference.Err);
        }
    }
}

// --safe-cells puts a ' before the id, carried cells and carried column names that a spreadsheet
// program would run as formulas, in accepted and rejected rows alike, and changes nothing else:
// plain numbers keep their sign, and every score and result cell is the same.
TEST_F(NoravScoreProcess, SafeCellsDefuseFormulasOnlyInTextCells) {
    const struct {
        std::string Lead;      // id and site as in the file, and as written by default
        std::string SafeLead;  // as written with --safe-cells
        std::string Scores;
    } rows[] = {
        {"=1+2,@home", "'=1+2,'@home", "30,35"},
        {"-3,+1.5", "-3,+1.5", "30,35"},
        {"-2+3,\tTab", "'-2+3,'\tTab", "31,36"},
        {"+1+cmd|' /C calc'!A0,-", "'+1+cmd|' /C calc'!A0,'-", "30,35"},
        {"P5,\"=HYPERLINK(\"\"x\"\")\"", "P5,\"'=HYPERLINK(\"\"x\"\")\"", "5-,35"},
        {"P6,north", "P6,north", "30,"},
    };
    std::string text = "id,@site,story_immediate_test,story_immediate_retest\n";
    for (const auto& row : rows) text += row.Lead + "," + row.Scores + "\n";
    const fs::path input = Write_input("formulas.csv", text);
    const Outcome plain = Run({input.string()});
    const Outcome safe = Run({"--safe-cells", input.string()});
    EXPECT_EQ(plain.Status, 1);
    EXPECT_EQ(safe.Status, 1);
    std::istringstream plainLines(plain.Out);
    std::istringstream safeLines(safe.Out);
    std::string plainLine;
    std::string safeLine;
    ASSERT_TRUE(std::getline(plainLines, plainLine) && std::getline(safeLines, safeLine));
    EXPECT_EQ(plainLine.rfind("id,@site,notes,status,", 0), 0u);
    EXPECT_EQ(safeLine, "id,'@site" + plainLine.substr(8));
    for (const auto& row : rows) {
        ASSERT_TRUE(std::getline(plainLines, plainLine) && std::getline(safeLines, safeLine));
        ASSERT_EQ(plainLine.rfind(row.Lead + ",", 0), 0u) << plainLine;
        EXPECT_EQ(safeLine, row.SafeLead + plainLine.substr(row.Lead.size())) << row.Lead;
    }
    EXPECT_FALSE(std::getline(safeLines, safeLine));
}

// Ids, cells and column names quoted on standard error cannot drive the terminal: their control
// characters show as escapes, in row messages and header messages alike.
TEST_F(NoravScoreProcess, ControlCharactersOnStandardErrorShowAsEscapes) {
    const fs::path rows = Write_input(
        "rows.csv",
        "id,\x1b]0;owned\x07site,story_immediate_test,story_immediate_retest\nP\x1b[2J1,x,5-,35\n");
    const fs::path header = Write_input("header.csv", "id,\x1b[8mstory_delayd_test\n1,20\n");
    const struct {
        fs::path Input;
        int Status;
        std::string Err;
    } cases[] = {
        {rows, 1,
         "norav-score: carried through unchanged: \"\\x1b]0;owned\\x07site\"\n"
         "norav-score: line 2, id P\\x1b[2J1, story_immediate_test: " +
             RejectedMessage + "\n"},
        {header, 2, "norav-score: unknown score column \"\\x1b[8mstory_delayd_test\""},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run({"--format", "report", c.Input.string()});
        EXPECT_EQ(outcome.Status, c.Status);
        EXPECT_EQ(outcome.Err.rfind(c.Err, 0), 0u) << outcome.Err;
        EXPECT_EQ(outcome.Err.find('\x1b'), std::string::npos) << outcome.Err;
    }
}

// 3,000 rows that score, long enough to need many writes.
std::string Many_rows() {
    std::string text = "id,notes,story_immediate_test,story_immediate_retest\n";
    for (int row = 1; row <= 3000; ++row) {
        text += "R" + std::to_string(row) + ",seen," + std::to_string(20 + row % 3) + "," +
                std::to_string(30 + row % 3) + "\n";
    }
    return text;
}

// Output to a device with no room: the reason is named and the run fails. The device is a node
// of its own in the test's folder.
TEST_F(NoravScoreProcess, AFullDeviceIsNamed) {
    const fs::path full = dir_ / "full";
    if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a device node (needs root)";
    }
    const fs::path input = Write_input("many.csv", Many_rows());
    for (const char* format : {"csv", "report"}) {
        ProgramRun run;
        run.Args = {"--format", format, input.string()};
        run.StdoutFile = full;
        const Outcome outcome = Run_as(run);
        EXPECT_EQ(outcome.Status, 2) << format;
        EXPECT_EQ(outcome.Err, "norav-score: cannot write the output: No space left on device\n")
            << format;
    }
}

// A file that cannot grow past a size, as a disk that fills up during the run: what the file
// keeps ends with a whole row (a whole report), and the reason is named.
TEST_F(NoravScoreProcess, AFileThatFillsUpKeepsWholeRowsOnly) {
    const fs::path input = Write_input("many.csv", Many_rows());
    const fs::path output = dir_ / "limited.out";
    // Limits in blocks of ulimit -f (512 bytes in a POSIX shell), a few batches into the output.
    const struct {
        const char* format;
        std::size_t blocks;
    } cases[] = {{"csv", 100}, {"report", 1200}};
    for (const auto& [format, blocks] : cases) {
        const Outcome whole = Run({"--format", format, input.string()});
        ASSERT_EQ(whole.Status, 0) << whole.Err;
        ASSERT_GT(whole.Out.size(), blocks * 1024) << format;
        // SIGXFSZ ignored, a write past the limit fails with EFBIG.
        ProgramRun run;
        run.Args = {"--format", format, input.string()};
        run.StdoutFile = output;
        run.FileSizeLimit = static_cast<rlim_t>(blocks * 512);
        run.IgnoreFileSizeSignal = true;
        const Outcome outcome = Run_as(run);
        EXPECT_EQ(outcome.Status, 2) << format;
        EXPECT_EQ(outcome.Err, "norav-score: cannot write the output: File too large\n") << format;
        const std::string kept = Read_bytes(output);
        ASSERT_GT(kept.size(), 0u) << format;
        EXPECT_LE(kept.size(), blocks * 1024) << format;
        EXPECT_TRUE(whole.Out.compare(0, kept.size(), kept) == 0) << format;
        if (std::string(format) == "csv") {
            EXPECT_EQ(kept.back(), '\n');
            EXPECT_EQ(whole.Out[kept.size() - 1], '\n');
        } else {
            EXPECT_EQ(whole.Out.compare(kept.size(), tests::HyphenRule.size(), tests::HyphenRule),
                      0);
        }
    }
}

// A read that fails (standard input is a directory) is named with the system's reason.
TEST_F(NoravScoreProcess, AReadErrorIsNamed) {
    ProgramRun run;
    run.StdinFile = dir_;
    run.StdoutFile = dir_ / "scored";
    const Outcome outcome = Run_as(run);
    EXPECT_EQ(outcome.Status, 2);
    EXPECT_EQ(outcome.Err, "norav-score: read error: Is a directory\n");
}

// Writes head, then zero bytes without end until the reader goes away: endless input that the
// test controls, through a pipe (to standard input) or a FIFO in the test's folder (a file
// argument).
class EndlessFeed {
  public:
    // Standard input: Reading_end() is the program's, closed here once the program has it.
    EndlessFeed(std::string head, char fill) : head_(std::move(head)), fill_(fill) {
        std::signal(SIGPIPE, SIG_IGN);  // a write after the reader went away fails instead
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        reading_ = ends[0];
        writer_ = std::thread([this, fd = ends[1]] { Feed(fd); });
    }
    // A FIFO at path, opened for writing when the program opens it for reading.
    EndlessFeed(std::string head, char fill, fs::path fifo)
        : head_(std::move(head)), fill_(fill), fifo_(std::move(fifo)) {
        std::signal(SIGPIPE, SIG_IGN);
        if (mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO");
        writer_ = std::thread([this] { Feed(open(fifo_.c_str(), O_WRONLY | O_CLOEXEC)); });
    }
    // Call once the program has ended; the writer stops at its next write.
    void Finish() {
        if (reading_ >= 0) close(reading_);
        reading_ = -1;
        // A writer still waiting for a reader to open the FIFO is let go.
        if (!fifo_.empty()) close(open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (writer_.joinable()) writer_.join();
    }
    ~EndlessFeed() { Finish(); }
    EndlessFeed(const EndlessFeed&) = delete;
    EndlessFeed& operator=(const EndlessFeed&) = delete;

    int Reading_end() const { return reading_; }

  private:
    void Feed(int fd) {
        if (fd < 0) return;
        const std::string endless(1 << 16, fill_);
        bool open = Write_all(fd, head_);
        while (open) open = Write_all(fd, endless);
        close(fd);
    }
    static bool Write_all(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    std::string head_;
    char fill_;
    fs::path fifo_;
    int reading_ = -1;
    std::thread writer_;
};

// Input without a line end gets an answer: the record is reported with its line and the bound,
// after every row before it is written.
TEST_F(NoravScoreProcess, EndlessInputEndsWithTheBoundNamed) {
    const std::string head = "id,story_immediate_test,story_immediate_retest\nP1,30,35\n";
    const struct {
        std::string Line;  // what the case is: the program's input and arguments
        char Fill;         // the byte that follows without end
        bool Head;         // the two lines of head before the endless bytes
        bool AsFile;       // the input a file argument rather than standard input
        std::vector<std::string> Args;
        std::string Err;
        bool RowWritten;
    } cases[] = {
        // Zeros, as from /dev/zero, are no text at all.
        {"zeros on standard input",
         '\0',
         false,
         false,
         {},
         "norav-score: cannot read standard input: it is not text but a binary file; save the "
         "table as .xlsx or .csv\n",
         false},
        {"endless text on standard input",
         'x',
         false,
         false,
         {},
         "norav-score: line 1: the record does not end within 64 MiB\n",
         false},
        {"endless text as a file",
         'x',
         false,
         true,
         {},
         "norav-score: line 1: the record does not end within 64 MiB\n",
         false},
        {"a head, then endless text",
         'x',
         true,
         false,
         {},
         "norav-score: line 3: the record does not end within 64 MiB\n",
         true},
        {"a head, then endless text, --format report",
         'x',
         true,
         false,
         {"--format", "report"},
         "norav-score: line 3: the record does not end within 64 MiB\n",
         true},
    };
    for (const auto& c : cases) {
        const fs::path output = dir_ / "scored";
        const fs::path fifo = dir_ / "zero";
        fs::remove(fifo);
        std::unique_ptr<EndlessFeed> feed =
            c.AsFile ? std::make_unique<EndlessFeed>(c.Head ? head : "", c.Fill, fifo)
                     : std::make_unique<EndlessFeed>(c.Head ? head : "", c.Fill);
        ProgramRun run;
        run.Args = c.Args;
        if (c.AsFile) run.Args.push_back(fifo.string());
        run.StdinFd = feed->Reading_end();
        run.StdoutFile = output;
        const Outcome outcome = Run_as(run);
        feed->Finish();
        EXPECT_EQ(outcome.Status, 2) << c.Line;
        EXPECT_EQ(outcome.Err, c.Err) << c.Line;
        const std::string written = Read_bytes(output);
        if (!c.RowWritten) {
            EXPECT_EQ(written, "") << c.Line;
        } else if (c.Line.ends_with("report")) {
            EXPECT_NE(written.find("Story Immediate             30        35"), std::string::npos)
                << written;
        } else {
            EXPECT_NE(written.find("\nP1,,ok,"), std::string::npos) << written;
        }
    }
}

// A 10 MB line of empty fields between good rows is one rejected row, named by its line; the
// rows around it are scored.
TEST_F(NoravScoreProcess, LineOfTenMillionFieldsIsRejectedAndTheNextRowGoesOn) {
    const fs::path input =
        Write_input("wide.csv", "id,story_immediate_test,story_immediate_retest\nP1,30,35\n" +
                                    std::string(10'000'000, ',') + "\nP2,31,36\n");
    const std::string err =
        "norav-score: line 3, malformed CSV: record of more than 4096 fields\n"
        "norav-score: 3 rows read, 2 scored, 1 rejected; 12 missing measures in the scored rows\n";
    const Outcome csv = Run({input.string()});
    EXPECT_EQ(csv.Status, 1);
    EXPECT_EQ(csv.Err, err);
    std::vector<std::string> lines;
    std::istringstream rows(csv.Out);
    for (std::string line; std::getline(rows, line);) lines.push_back(line.substr(0, 60));
    ASSERT_EQ(lines.size(), 4u) << csv.Out.substr(0, 1000);
    EXPECT_EQ(lines[1].substr(0, 7), "P1,,ok,");
    EXPECT_EQ(lines[2].substr(0, 56), ",,error,malformed CSV: record of more than 4096 fields,,");
    EXPECT_EQ(lines[3].substr(0, 7), "P2,,ok,");

    const Outcome report = Run({"--format", "report", input.string()});
    EXPECT_EQ(report.Status, 1);
    EXPECT_EQ(report.Err, err);
    EXPECT_EQ(report.Out, Run({"--format", "report",
                               Write_input("two.csv",
                                           "id,story_immediate_test,"
                                           "story_immediate_retest\nP1,30,"
                                           "35\nP2,31,36\n")
                                   .string()})
                              .Out);
}

}  // namespace
}  // namespace norav::tests
