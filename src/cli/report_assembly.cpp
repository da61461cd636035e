/*
 * Learns the layout of Report_lines by running it on probe inputs, then builds reports by laying
 * finished result lines over a blank one. The constructor fills separator_ and lineFromEnd_, and
 * the const methods only read them. Result_line formats one measure alone and picks out its line;
 * Append_report puts such lines back at the same places. Places are counted from the end because
 * the calls pass different numbers of notes, and lines added further up then shift nothing.
 */
#include "cli/report_assembly.hpp"

#include <stdexcept>

#include "scoring/report.hpp"

namespace norav {

namespace {

// The 50s only fill the slots; the flags mark the measures as absent. Only_measure starts from
// this and clears the two flags of one measure.
TScoreVector All_missing() {
    TScoreVector scores;
    scores.Test.fill(50);
    scores.Retest.fill(50);
    scores.TestMissing.fill(true);
    scores.RetestMissing.fill(true);
    return scores;
}

// Scores with only measure k present.
TScoreVector Only_measure(int k, double test, double retest) {
    TScoreVector scores = All_missing();
    const auto i = static_cast<std::size_t>(k - 1);
    scores.Test[i] = test;
    scores.Retest[i] = retest;
    scores.TestMissing[i] = false;
    scores.RetestMissing[i] = false;
    return scores;
}

}  // namespace

ReportAssembler::ReportAssembler() {
    // The probes share these empty results and these two notes, so a difference between two
    // reports comes only from the argument being tested.
    const std::array<TChangeResult, MeasureCount> results{};
    const std::vector<std::string> notes = {"a", "b"};
    const std::vector<std::string> base = Report_lines(All_missing(), results, notes, false);

    // A later report is the separator lines, then the report as to an empty viewer.
    const std::vector<std::string> later = Report_lines(All_missing(), results, notes, true);
    // The length is compared first: with a shorter later report, stepping back base.size() lines
    // from its end would leave the vector.
    if (later.size() < base.size() ||
        !std::equal(base.begin(), base.end(), later.end() - static_cast<long>(base.size()))) {
        throw std::logic_error("a later report is not the first one with lines before it");
    }
    // The surplus lines at the front are the separator: with 40 lines in base and 42 in later, it
    // is the first two, each with its line feed.
    for (std::size_t i = 0; i < later.size() - base.size(); ++i) separator_ += later[i] + "\n";

    // Exactly one line changes when measure k is present: that is its line.
    for (int k = 1; k <= MeasureCount; ++k) {
        const std::vector<std::string> one =
            Report_lines(Only_measure(k, 0, 0), results, notes, false);
        if (one.size() != base.size()) throw std::logic_error("a result line changed the length");
        std::size_t changed = 0;
        for (std::size_t i = 0; i < base.size(); ++i) {
            if (one[i] != base[i]) {
                ++changed;
                // The distance is at least 1, since i stays below base.size(). Index 7 of 30 lines
                // is kept as 23; in a report with two lines fewer above it, 28 - 23 finds the same
                // line at index 5.
                lineFromEnd_[static_cast<std::size_t>(k - 1)] = base.size() - i;
            }
        }
        // No change would leave the place unknown, and more than one would mean that swapping a
        // single line cannot turn the blank report into the real one.
        if (changed != 1) throw std::logic_error("a measure's result is not one line");
    }
}

std::string ReportAssembler::Result_line(int k, double test, double retest,
                                         const TChangeResult& result) const {
    std::array<TChangeResult, MeasureCount> results{};
    results[static_cast<std::size_t>(k - 1)] = result;
    // No notes are passed, unlike in the constructor's probes; the place still holds because it is
    // counted from the end.
    const std::vector<std::string> lines =
        Report_lines(Only_measure(k, test, retest), results, {}, false);
    return lines[lines.size() - lineFromEnd_[static_cast<std::size_t>(k - 1)]];
}

void ReportAssembler::Append_report(std::string& out, const TScoreVector& scores,
                                    const std::array<const std::string*, MeasureCount>& resultLines,
                                    const std::vector<std::string>& noteLines) const {
    // The report with every measure missing, which formats no number, and then the result
    // lines put in place.
    const std::array<TChangeResult, MeasureCount> none{};
    std::vector<std::string> lines = Report_lines(All_missing(), none, noteLines, false);
    for (int k = 1; k <= MeasureCount; ++k) {
        // A missing measure keeps the line of the blank report, so its pointer may be null. For a
        // present one the pointer must lead to a string made by Result_line for the same k and
        // scores.
        if (scores.Missing(k)) continue;
        const auto i = static_cast<std::size_t>(k - 1);
        lines[lines.size() - lineFromEnd_[i]] = *resultLines[i];
    }
    for (const std::string& line : lines) {
        out += line;
        out.push_back('\n');
    }
}

}  // namespace norav
