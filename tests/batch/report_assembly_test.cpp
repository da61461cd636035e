/*
 * Checks that a report assembled from result lines formatted beforehand equals the one
 * Report_lines builds from the raw scores and results. Each pass draws a random row, has
 * Result_line format one line per measure, and lets Append_report join those lines with the notes.
 */
#include "batch/report_assembly.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "scoring/report.hpp"

namespace norav::tests {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Rows of every shape: any measures missing, notes of zero to three lines, results of any size
// and sign. The assembled text must be Report_lines' to the character.
TEST(ReportAssembler, SameTextAsTheReport) {
    const ReportAssembler assembler;
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-20, 120);
    std::bernoulli_distribution coin(0.3);
    for (int row = 0; row < 300; ++row) {
        TScoreVector scores;
        PerMeasure<TChangeResult> results{};
        PerMeasure<std::string> lines;
        PerMeasure<const std::string*> linePointers{};
        for (int k = 1; k <= MeasureCount; ++k) {
            scores.TestMissing[k] = coin(random);
            scores.RetestMissing[k] = coin(random);
            scores.Test[k] = scores.TestMissing[k] ? 50 : std::round(value(random));
            scores.Retest[k] = scores.RetestMissing[k] ? 50 : value(random);
            TChangeResult& r = results[k];
            r.Tscore = value(random);
            r.TscoreLow = r.Tscore - 60;
            r.TscoreHigh = r.Tscore + 3.5;
            r.PercentLower = value(random) / 1.2;
            r.PercentLow = 0.004;
            r.PercentHigh = 100;
            // Lines are made for missing measures too, so only the flags in scores tell
            // Append_report which measures are missing.
            lines[k] = assembler.Result_line(k, scores.Test[k], scores.Retest[k], r);
            // Append_report reads through these pointers, so lines must outlive the call.
            linePointers[k] = &lines[k];
        }
        std::vector<std::string> notes;
        for (int n = row % 4; n > 0; --n) notes.push_back("note " + std::to_string(n));

        std::string assembled;
        assembler.Append_report(assembled, scores, linePointers, notes);
        EXPECT_EQ(assembled, Joined(Report_lines(scores, results, notes, false)));
        // The last argument adds the separator in front, and nothing else may change.
        EXPECT_EQ(assembler.Separator() + assembled,
                  Joined(Report_lines(scores, results, notes, true)));
    }
}

}  // namespace
}  // namespace norav::tests
