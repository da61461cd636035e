#include "outcome/case_outcome.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "checks/notes_limit.hpp"
#include "scoring/self_test.hpp"

namespace norav::tests {
namespace {

CaseEntries Entries_of(const SelfTestCase& example, std::string notes = {}) {
    CaseEntries entries;
    entries.Scores.TestTexts[example.Measure] = std::to_string(static_cast<int>(example.Test));
    entries.Scores.RetestTexts[example.Measure] = std::to_string(static_cast<int>(example.Retest));
    entries.Notes = std::move(notes);
    return entries;
}

// The published examples, typed as a person would, print their published lines.
TEST(CaseOutcome, PublishedExamplesPrintTheirLines) {
    for (const SelfTestCase& example : Published_examples()) {
        for (const bool viewerHasLines : {false, true}) {
            const auto scored = Score_entries(Entries_of(example, "first visit"), viewerHasLines);
            ASSERT_TRUE(std::holds_alternative<CaseOutcome>(scored));
            const CaseOutcome& outcome = std::get<CaseOutcome>(scored);
            const auto& lines = outcome.ReportLines;
            EXPECT_NE(std::find(lines.begin(), lines.end(), example.ReportLine), lines.end())
                << example.ReportLine;
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("first visit") != std::string::npos;
            }));
            // The same lines as the viewer appends for the computed case.
            EXPECT_EQ(lines, Report_lines(outcome.Computed, viewerHasLines));
            EXPECT_EQ(outcome.Computed.Scores.Missing(example.Measure), false);
        }
    }
}

// The first failing field wins, test fields before retest fields; nothing is computed.
TEST(CaseOutcome, FirstFailingFieldIsNamed) {
    struct Row {
        int TestMeasure;
        std::string TestText;
        int RetestMeasure;
        std::string RetestText;
        bool Retest;
        int Measure;
    };
    const Row rows[] = {
        {5, "abc", 1, "999", false, 5},  // a test field before any retest field
        {1, "12", 3, "1a", true, 3},     // a text that is not a number
        {2, "12", 7, "5000", true, 7},   // out of range
    };
    for (const Row& row : rows) {
        CaseEntries entries;
        entries.Scores.TestTexts[row.TestMeasure] = row.TestText;
        entries.Scores.RetestTexts[row.RetestMeasure] = row.RetestText;
        const auto checked = Check_case(entries);
        ASSERT_TRUE(std::holds_alternative<FieldFailure>(checked)) << row.TestText;
        const FieldFailure& failure = std::get<FieldFailure>(checked);
        EXPECT_EQ(failure.Retest, row.Retest);
        EXPECT_EQ(failure.Measure, row.Measure);
        EXPECT_FALSE(failure.Message.empty());
        EXPECT_TRUE(std::holds_alternative<FieldFailure>(Score_entries(entries, false)));
    }
}

// Notes longer than the box holds are cut where the box cuts a paste, and wrapped as it shows
// them; a line separator counts as a line break.
TEST(CaseOutcome, NotesAreCutAndWrappedAsTheBoxShowsThem) {
    CaseEntries entries;
    entries.Notes = std::string(NotesMaxLength - 1, 'a') + "\u2028b";
    const auto checked = Check_case(entries);
    ASSERT_TRUE(std::holds_alternative<CheckedCase>(checked));
    const CheckedCase& c = std::get<CheckedCase>(checked);
    EXPECT_TRUE(c.NotesCut);
    EXPECT_EQ(Notes_kept(entries.Notes), std::string(NotesMaxLength - 1, 'a'));
    std::string joined;
    for (const std::string& line : c.NoteLines) joined += line;
    EXPECT_EQ(joined, std::string(NotesMaxLength - 1, 'a'));

    entries.Notes = "short\r\nnote";
    const CheckedCase kept = std::get<CheckedCase>(Check_case(entries));
    EXPECT_FALSE(kept.NotesCut);
    EXPECT_EQ(kept.NoteLines, (std::vector<std::string>{"short", "note"}));
}

}  // namespace
}  // namespace norav::tests
