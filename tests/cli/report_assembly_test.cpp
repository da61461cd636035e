/*
 * Compares two ways of building the same report text on 300 random rows. For each row the result
 * lines are made first, one per measure, then handed by pointer to Append_report with the scores
 * and notes. The outcome must equal the joined lines of Report_lines, both without the separator
 * and with it put in front.
 */
#include "cli/report_assembly.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "scoring/report.hpp"

namespace norav {
namespace {

// Ends every line with a newline, the last one too, so the assembled text must end in one as well.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Rows of every shape: any measures missing, notes of zero to three lines, results of any size
// and sign. The assembled text must be Report_lines' to the character.
TEST(ReportAssembler, SameTextAsTheReport) {
    const ReportAssembler assembler;
    // The fixed seed repeats the same rows on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-20, 120);
    std::bernoulli_distribution coin(0.3);
    for (int row = 0; row < 300; ++row) {
        TScoreVector scores;
        std::array<TChangeResult, MeasureCount> results{};
        std::array<std::string, MeasureCount> lines;
        std::array<const std::string*, MeasureCount> linePointers{};
        for (int k = 1; k <= MeasureCount; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            scores.TestMissing[i] = coin(random);
            scores.RetestMissing[i] = coin(random);
            scores.Test[i] = scores.TestMissing[i] ? 50 : std::round(value(random));
            scores.Retest[i] = scores.RetestMissing[i] ? 50 : value(random);
            TChangeResult& r = results[i];
            r.Tscore = value(random);
            r.TscoreLow = r.Tscore - 60;
            r.TscoreHigh = r.Tscore + 3.5;
            r.PercentLower = value(random) / 1.2;
            r.PercentLow = 0.004;
            r.PercentHigh = 100;
            // Measures are numbered from 1 but the arrays from 0, hence k here and i for the
            // indexes.
            lines[i] = assembler.Result_line(k, scores.Test[i], scores.Retest[i], r);
            linePointers[i] = &lines[i];
        }
        std::vector<std::string> notes;
        // Row 7 gets three notes, "note 3" down to "note 1"; row 8 gets none.
        for (int n = row % 4; n > 0; --n) notes.push_back("note " + std::to_string(n));

        std::string assembled;
        assembler.Append_report(assembled, scores, linePointers, notes);
        EXPECT_EQ(assembled, Joined(Report_lines(scores, results, notes, false)));
        EXPECT_EQ(assembler.Separator() + assembled,
                  Joined(Report_lines(scores, results, notes, true)));
    }
}

}  // namespace
}  // namespace norav
