// The report of notes wider than the memo: the desktop program and norav-score give the same
// lines, byte for byte in the saved file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <string>

#include "app/window_fixture.hpp"
#include "results/frm_template_results.hpp"
#include "support/run_process.hpp"
#include "support/temp_folder.hpp"
#include "worksheet/notes_memo.hpp"
#include "worksheet/score_field.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;
using tests::Read_bytes;

// A report's lines as norav-score writes them (each ended by a line feed) as Save Output writes
// them (carriage return and line feed between lines, none at the end).
std::string As_saved(const std::string& cliOutput) {
    std::string bytes;
    for (const char c : cliOutput) {
        if (c == '\n') {
            bytes += "\r\n";
        } else {
            bytes += c;
        }
    }
    if (bytes.size() >= 2) bytes.resize(bytes.size() - 2);
    return bytes;
}

class NotesReport : public WindowFixture {
  protected:
    // norav-score --format report on one row with these notes and Story Immediate 30 and 35.
    std::string Batch_report(const std::string& notes) const {
        const fs::path input = temp_.Path() / "input.csv";
        const fs::path output = temp_.Path() / "out.txt";
        std::ofstream(input, std::ios::binary)
            << "notes,story_immediate_test,story_immediate_retest\n\"" << notes << "\",30,35\n";
        ProgramRun run;
        run.Program = NORAV_SCORE_PATH;
        run.Args = {"--format", "report", input.string()};
        run.StdoutFile = output;
        const ProgramEnd end = Run_program(run);
        EXPECT_TRUE(end.Status == 0) << NORAV_SCORE_PATH " --format report " << input.string();
        return Read_bytes(output);
    }

    // The report file Save Output writes after a Compute with the same entries, typed.
    std::string Saved_report(const std::string& notes) {
        Worksheet().Notes()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(Worksheet().Notes(), QString::fromStdString(notes));
        QTest::keyClicks(Worksheet().Test_field(3), QStringLiteral("30"));
        QTest::keyClicks(Worksheet().Retest_field(3), QStringLiteral("35"));
        Worksheet().cmdComputeClick();
        const fs::path file = temp_.Path() / "results.txt";
        ui_.ChosenName = QString::fromStdString(file.string());
        Viewer().cmdSaveOutputClick();
        EXPECT_TRUE(ui_.Errors.empty());
        return Read_bytes(file);
    }

    tests::TempFolder temp_{"norav-notes-report"};
};

TEST_F(NotesReport, ALineWiderThanTheMemoGivesTheSameReportAsTheBatchScorer) {
    const std::string notes[] = {
        // 91 characters: the last word goes to a second line.
        "Retested on Form 2 after an interval of six months; the first session ended early on "
        "Monday",
        // 110 characters.
        "Seen at the memory clinic for a second time; referred by the neurology ward after the "
        "follow-up MRI scans, May",
    };
    ASSERT_EQ(notes[0].size(), 91u);
    ASSERT_EQ(notes[1].size(), 110u);
    for (const std::string& note : notes) {
        Start(Folder());
        const std::string saved = Saved_report(note);
        EXPECT_EQ(saved, As_saved(Batch_report(note))) << note;
        // The note takes two lines of the report.
        EXPECT_NE(saved.find("\r\n               "), std::string::npos) << note;
    }
}

}  // namespace
}  // namespace norav::tests
