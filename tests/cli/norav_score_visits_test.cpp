// norav-score on tables in the shapes of longitudinal research data, as a process on real files:
// a REDCap longitudinal export (a row per person and visit) paired by id and visit and joined
// back to its rows, and the long form that --long writes read back as the rows it came from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/csv_table.hpp"
#include "support/run_process.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;
using Outcome = ProcessOutcome;

// Baseline and two follow-ups: 1002 has no baseline, 1003 has its first follow-up twice, 1004
// came to the baseline alone. Measures are named by their keys alone, in the styles people use.
const std::string RedcapExport =
    "record_id,redcap_event_name,age,Story Immediate,story_delayed,speed_info\n"
    "1001,baseline_arm_1,70,30,25,50\n"
    "1001,followup_1_arm_1,70,33,27,55\n"
    "1001,followup_2_arm_1,71,35,,58\n"
    "1002,followup_1_arm_1,68,28,20,40\n"
    "1002,followup_2_arm_1,69,29,21,41\n"
    "1003,baseline_arm_1,75,20,15,30\n"
    "1003,followup_1_arm_1,75,22,16,35\n"
    "1003,followup_1_arm_1,75,23,17,36\n"
    "1003,followup_2_arm_1,76,25,18,38\n"
    "1004,baseline_arm_1,80,10,9,20\n";

const std::vector<std::string> Measures = {"story_immediate", "story_delayed", "speed_info"};
const std::vector<std::string> InputMeasures = {"Story Immediate", "story_delayed", "speed_info"};

class NoravScoreVisits : public testing::Test {
  protected:
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    Outcome Run(const std::vector<std::string>& args) const {
        return Run_process(dir_, NORAV_SCORE_PATH, args);
    }

    tests::TempFolder temp_{"norav-score-visits"};
    const fs::path& dir_ = temp_.Path();
};

std::map<std::string, std::string> Cells(const Table& table, std::size_t row) {
    std::map<std::string, std::string> cells;
    for (std::size_t i = 0; i < table[0].size() && i < table[row].size(); ++i) {
        cells[table[0][i]] = table[row][i];
    }
    return cells;
}

TEST_F(NoravScoreVisits, ARedcapExportIsPairedByIdAndVisitAndJoinsBackToItsRows) {
    Write("export.csv", RedcapExport);
    const Outcome paired = Run({"--id", "record_id", "--visit", "redcap_event_name", "--test-visit",
                                "baseline_arm_1", "export.csv"});
    EXPECT_EQ(paired.Status, 1) << paired.Err;  // rows that cannot be paired are rejected
    const Table out = Parse_csv(paired.Out);
    const Table in = Parse_csv(RedcapExport);
    ASSERT_FALSE(out.empty());

    // The output joins back to the export by id and visit: each retest row once, in input order,
    // with the test scores of the same person's baseline row and its own as the retest scores.
    std::map<std::pair<std::string, std::string>, std::map<std::string, std::string>> rows;
    for (std::size_t r = 1; r < in.size(); ++r) {
        const auto cells = Cells(in, r);
        rows[{cells.at("record_id"), cells.at("redcap_event_name")}] = cells;
    }
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"1001", "followup_1_arm_1"}, {"1001", "followup_2_arm_1"}, {"1002", "followup_1_arm_1"},
        {"1002", "followup_2_arm_1"}, {"1003", "followup_1_arm_1"}, {"1003", "followup_1_arm_1"},
        {"1003", "followup_2_arm_1"}};
    const std::vector<std::string> statuses = {"ok",    "ok",    "error", "error",
                                               "error", "error", "ok"};
    ASSERT_EQ(out.size(), keys.size() + 1) << paired.Out;
    std::string wide = "id,redcap_event_name";
    for (const std::string& measure : Measures)
        wide += "," + measure + "_test," + measure + "_retest";
    wide += "\n";
    for (std::size_t r = 1; r < out.size(); ++r) {
        const auto cells = Cells(out, r);
        const auto& key = keys[r - 1];
        EXPECT_EQ(cells.at("id"), key.first);
        EXPECT_EQ(cells.at("redcap_event_name"), key.second);
        EXPECT_EQ(cells.at("status"), statuses[r - 1]) << cells.at("message");
        if (cells.at("status") != "ok") continue;
        const auto& retest = rows.at(key);
        const auto& test = rows.at({key.first, "baseline_arm_1"});
        EXPECT_EQ(cells.at("age"), retest.at("age"));
        wide += key.first + "," + key.second;
        for (std::size_t m = 0; m < Measures.size(); ++m) {
            EXPECT_EQ(cells.at(Measures[m] + "_test"), test.at(InputMeasures[m]));
            EXPECT_EQ(cells.at(Measures[m] + "_retest"), retest.at(InputMeasures[m]));
            wide += "," + test.at(InputMeasures[m]) + "," + retest.at(InputMeasures[m]);
        }
        wide += "\n";
    }
    // Each person told as they are, never guessed.
    EXPECT_NE(Cells(out, 3).at("message").find("no row of the test visit \"baseline_arm_1\""),
              std::string::npos);
    EXPECT_NE(
        Cells(out, 5).at("message").find("2 rows of visit \"followup_1_arm_1\" (lines 8 and 9)"),
        std::string::npos);
    EXPECT_NE(paired.Err.find("line 5, id 1002, the id has no row of the test visit"),
              std::string::npos)
        << paired.Err;

    // The statistics are those of the same pairs scored a row per person.
    Write("wide.csv", wide);
    const Table byPerson = Parse_csv(Run({"wide.csv"}).Out);
    std::size_t compared = 0;
    for (std::size_t r = 1; r < out.size(); ++r) {
        const auto cells = Cells(out, r);
        if (cells.at("status") != "ok") continue;
        ++compared;
        const auto same = Cells(byPerson, compared);
        ASSERT_EQ(same.at("redcap_event_name"), cells.at("redcap_event_name"));
        for (const auto& [name, value] : same) {
            if (name.ends_with("t_score") || name.ends_with("percent_high")) {
                EXPECT_EQ(cells.at(name), value) << name;
            }
        }
    }
    EXPECT_EQ(compared, 3U);

    // In the long form too, keyed by id and visit, and scored again as it is.
    const Outcome longForm =
        Run({"--id", "record_id", "--visit", "redcap_event_name", "--test-visit", "baseline_arm_1",
             "--long", "-o", "long.csv", "export.csv"});
    EXPECT_EQ(longForm.Status, 1);
    const std::string lines = Read_bytes(dir_ / "long.csv");
    EXPECT_EQ(Parse_csv(lines).size(), 1 + 7 * keys.size());
    EXPECT_EQ(Run({"long.csv"}).Out, lines);
}

TEST_F(NoravScoreVisits, NamedRetestVisitsAloneAreScoredAndAVisitInNoRowStopsTheRun) {
    Write("export.csv", RedcapExport);
    const std::vector<std::string> pairing = {
        "--id", "record_id", "--visit", "redcap_event_name", "--test-visit", "baseline_arm_1"};
    std::vector<std::string> second = pairing;
    second.insert(second.end(), {"--retest-visit", "followup_2_arm_1", "export.csv"});
    const Outcome named = Run(second);
    const Table out = Parse_csv(named.Out);
    std::set<std::string> visits;
    for (std::size_t r = 1; r < out.size(); ++r)
        visits.insert(Cells(out, r).at("redcap_event_name"));
    EXPECT_EQ(visits, std::set<std::string>{"followup_2_arm_1"});
    EXPECT_EQ(out.size(), 4U);  // 1001, 1002 (rejected), 1003

    std::vector<std::string> absent = pairing;
    absent.insert(absent.end(), {"--retest-visit", "year_3", "export.csv"});
    const Outcome refused = Run(absent);
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("the retest visit \"year_3\" is in no row of \"redcap_event_name\" "
                               "(its visits: \"baseline_arm_1\", \"followup_1_arm_1\", "
                               "\"followup_2_arm_1\")"),
              std::string::npos)
        << refused.Err;

    // The wide form's names are refused: the visit, not the name, tells test from retest.
    Write("wide_names.csv", "id,visit,story_immediate_test\nP1,1,30\n");
    const Outcome wideNames = Run({"--visit", "visit", "--test-visit", "1", "wide_names.csv"});
    EXPECT_EQ(wideNames.Status, 2);
    EXPECT_NE(wideNames.Err.find("named by the measure alone (story_immediate)"), std::string::npos)
        << wideNames.Err;
    EXPECT_EQ(Run({"--test-visit", "1", "wide_names.csv"}).Status, 2);
}

// A workbook's sheet is chosen by its header as the options read it: with --visit, the first
// sheet naming the visit column and a measure; its rows pair as the CSV's do.
TEST_F(NoravScoreVisits, AWorkbooksSheetOfVisitsIsFoundAndPairedAsItsCsv) {
#if defined(NORAV_PYTHON) && defined(NORAV_HAVE_XLSX)
    Write("export.csv", RedcapExport);
    Write("make.py",
          "import csv, openpyxl\n"
          "book = openpyxl.Workbook()\n"
          "book.active.title = 'About'\n"
          "book.active.append(['REDCap export of the retest study'])\n"
          "sheet = book.create_sheet('Visits')\n"
          "for row in csv.reader(open('export.csv')):\n"
          "    sheet.append([int(c) if c.isdigit() else c for c in row])\n"
          "book.save('export.xlsx')\n");
    ProgramRun run;
    run.Program = NORAV_PYTHON;
    run.Args = {"make.py"};
    run.Folder = dir_;
    ASSERT_EQ(Run_program(run).Status, 0);
    const std::vector<std::string> pairing = {
        "--id", "record_id", "--visit", "redcap_event_name", "--test-visit", "baseline_arm_1"};
    std::vector<std::string> book = pairing;
    book.push_back("export.xlsx");
    std::vector<std::string> text = pairing;
    text.push_back("export.csv");
    const Outcome fromBook = Run(book);
    EXPECT_EQ(fromBook.Status, 1) << fromBook.Err;
    EXPECT_NE(fromBook.Err.find("reading sheet \"Visits\""), std::string::npos) << fromBook.Err;
    EXPECT_EQ(fromBook.Out, Run(text).Out);
#else
    GTEST_SKIP() << "no python3 with openpyxl, or no workbooks in this build";
#endif
}

// Notes with a comma and a line break, a carried column, a row rejected for a cell and one for
// its count of fields, a repeated id and an empty one.
const std::string WideInput =
    "id,site,notes,story_immediate_test,story_immediate_retest,"
    "list_learning_test,list_learning_retest\n"
    "P1,north,\"first, visit\nseen twice\",30,35,50,55\n"
    "P2,south,,abc,35,,\n"
    "P3,,,30.5,,40,44\n"
    "P1,east,,10,12\n"
    ",west,no id,10,12,20,30\n";

TEST_F(NoravScoreVisits, TheLongFormScoredAgainGivesTheSameBytes) {
    Write("wide.csv", WideInput);
    const Outcome first = Run({"--long", "-o", "long1.csv", "wide.csv"});
    EXPECT_EQ(first.Status, 1) << first.Err;
    const Outcome second = Run({"-o", "long2.csv", "long1.csv"});
    EXPECT_EQ(second.Status, 1) << second.Err;
    const std::string long1 = Read_bytes(dir_ / "long1.csv");
    ASSERT_NE(long1, "");
    EXPECT_EQ(Read_bytes(dir_ / "long2.csv"), long1);
    // Again, with --long given: the same.
    EXPECT_EQ(Run({"--long", "long2.csv"}).Out, long1);
    EXPECT_NE(second.Err.find("the input is the long form"), std::string::npos) << second.Err;
    // The same rows rejected, for the same reasons; the counts the same.
    const auto summary = [](const std::string& err) { return err.substr(err.find("5 rows read")); };
    EXPECT_EQ(summary(second.Err), summary(first.Err));
    EXPECT_NE(first.Err.find("1 id on more than one row (P1); 1 scored row without an id"),
              std::string::npos)
        << first.Err;

    // Read back as the rows it came from, it gives the wide input's report.
    EXPECT_EQ(Run({"--format", "report", "long1.csv"}).Out,
              Run({"--format", "report", "wide.csv"}).Out);
}

TEST_F(NoravScoreVisits, ReportIdNamesEachBlocksRow) {
    Write("wide.csv", WideInput);
    const std::string report = Run({"--format", "report", "--report-id", "wide.csv"}).Out;
    EXPECT_NE(report.find(" User's Notes: Id: P1\n               first, visit\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(" User's Notes: Id: P3\n \n"), std::string::npos) << report;
    EXPECT_NE(report.find(" User's Notes: no id\n"), std::string::npos) << report;
    EXPECT_EQ(Run({"--format", "report", "wide.csv"}).Out.find("Id:"), std::string::npos);
}

}  // namespace
}  // namespace norav::tests
