#include "outcome/case_outcome.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "checks/input_checks.hpp"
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

// Every score a field can hold (six characters at most) shows as typed, once leading zeros,
// trailing zeros after the point and a bare point are dropped, from the double the parse gives.
TEST(CaseOutcome, EnteredScoresShowAsTyped) {
    const auto Normalised = [](std::string text) {
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
        }
        text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
        if (text.empty() || text.front() == '.') text.insert(0, 1, '0');
        return text;
    };
    int checked = 0;
    // Whole numbers 0 to 120, then a point and decimals up to six characters in all.
    for (int whole = 0; whole <= 120; ++whole) {
        const std::string head = std::to_string(whole);
        const int places = 5 - static_cast<int>(head.size());
        for (int p = 0; p <= places; ++p) {
            int count = 1;
            for (int i = 0; i < p; ++i) count *= 10;
            for (int f = 0; f < count; ++f) {
                std::string text = head;
                if (p > 0) {
                    const std::string digits = std::to_string(f);
                    text += "." + std::string(static_cast<std::size_t>(p) - digits.size(), '0') +
                            digits;
                }
                const double value = ParseFieldValue(text, "label", nullptr);
                ASSERT_FALSE(EntryError) << text;
                ASSERT_EQ(Entered_score_text(value), Normalised(text)) << text;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100000);
    for (const auto& [typed, shown] :
         {std::pair{"007", "7"}, std::pair{"30.50", "30.5"}, std::pair{".00001", "0.00001"},
          std::pair{"-0", "0"}, std::pair{"42.5", "42.5"}, std::pair{"30.25", "30.25"}}) {
        EXPECT_EQ(Entered_score_text(ParseFieldValue(typed, "label", nullptr)), shown) << typed;
    }
}

}  // namespace
}  // namespace norav::tests
