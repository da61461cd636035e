/*
 * Builds the report as a list of text lines: an optional separator, a head with the notes, one
 * line for each measure and a foot. Report_lines puts the pieces in order and picks a result or a
 * missing line for each measure. Fixed column widths and shared decimal counts keep the lines
 * aligned, and the unpadded texts of Result_texts use the same decimals, so both show a number
 * alike.
 */
#include "scoring/report.hpp"

#include <cstddef>
#include <string_view>

#include "scoring/fixed_format.hpp"
#include "scoring/program_texts.hpp"

namespace norav {

namespace {

constexpr std::size_t RuleLength = 101;
constexpr std::size_t NameField = 25;         // leading blank and ReportName of a result line
constexpr std::size_t MissingNameField = 29;  // leading blank and short name of a missing line
// Equals the blank, the 13 characters of NotesCaption and the blank after it, 1 + 13 + 1 = 15; a
// new caption length needs a new indent.
constexpr std::size_t NotesIndent = 15;       // continuation lines start under the first's text

constexpr std::string_view OutputsHeading = " OUTPUTS:";
constexpr std::string_view ColumnHeader =
    " Measure                    Test     Retest      T score ( 95% CI )         Percent lower "
    "( 95% CI )  ";
constexpr std::string_view MissingColumns =
    "--        --         --    --     --             --     --       --";

// One blank, then name, padded with blanks to width characters in all.
std::string Name_label(std::string_view name, std::size_t width) {
    std::string label = " ";
    label.append(name);
    // A longer name is not cut but pushes the columns right. "Design Learning (1 to 5)" has 24
    // characters, so with its blank it fills the 25 of NameField exactly.
    if (label.size() < width) label.append(width - label.size(), ' ');
    return label;
}

// Decimal places of the printed numbers: whole scores and T scores, percentages to two places.
constexpr int ScoreDecimals = 0;
constexpr int TscoreDecimals = 0;
constexpr int PercentDecimals = 2;

// "%6.0f    %6.0f   %8.0f  (%3.0f to %3.0f )  %12.2f  (%3.2f to %3.2f)"
std::string Result_columns(double test, double retest, const TChangeResult& r) {
    std::string s;
    s.append(Format_fixed(test, 6, ScoreDecimals)).append("    ");
    s.append(Format_fixed(retest, 6, ScoreDecimals)).append("   ");
    s.append(Format_fixed(r.Tscore, 8, TscoreDecimals)).append("  (");
    s.append(Format_fixed(r.TscoreLow, 3, TscoreDecimals)).append(" to ");
    s.append(Format_fixed(r.TscoreHigh, 3, TscoreDecimals)).append(" )  ");
    s.append(Format_fixed(r.PercentLower, 12, PercentDecimals)).append("  (");
    // With two decimals a percentage takes at least four characters, so width 3 never pads: 5.00
    // and 12.50 give tails of different length.
    s.append(Format_fixed(r.PercentLow, 3, PercentDecimals)).append(" to ");
    s.append(Format_fixed(r.PercentHigh, 3, PercentDecimals)).append(")");
    return s;
}

}  // namespace

std::string Report_separator() { return std::string(RuleLength, '-'); }

std::vector<std::string> Report_head(const std::vector<std::string>& noteLines) {
    std::vector<std::string> lines;
    const std::string underscores(RuleLength, '_');
    lines.emplace_back();
    lines.emplace_back(ProgramTitle);
    lines.emplace_back();
    lines.emplace_back();

    // Without notes the caption and the spacer below them are left out too.
    if (!noteLines.empty()) {
        std::string first = " ";
        first.append(NotesCaption).append(" ").append(noteLines.front());
        lines.push_back(std::move(first));
        for (std::size_t i = 1; i < noteLines.size(); ++i) {
            lines.push_back(std::string(NotesIndent, ' ') + noteLines[i]);
        }
        // This spacer holds one blank, unlike the empty lines elsewhere in the head.
        lines.emplace_back(" ");
    }

    lines.emplace_back(OutputsHeading);
    lines.push_back(underscores);
    lines.emplace_back(ColumnHeader);
    lines.push_back(underscores);
    lines.emplace_back();
    return lines;
}

std::string Result_line(int k, double test, double retest, const TChangeResult& result) {
    return Name_label(Measure(k).ReportName, NameField) + Result_columns(test, retest, result);
}

ResultTexts Result_texts(double test, double retest, const TChangeResult& r) {
    // The values follow the member order of ResultTexts; all are strings, so a swapped pair would
    // still compile. Width 0 asks for no padding.
    return {Score_text(test),
            Score_text(retest),
            Format_fixed(r.Tscore, 0, TscoreDecimals),
            Format_fixed(r.TscoreLow, 0, TscoreDecimals),
            Format_fixed(r.TscoreHigh, 0, TscoreDecimals),
            Format_fixed(r.PercentLower, 0, PercentDecimals),
            Format_fixed(r.PercentLow, 0, PercentDecimals),
            Format_fixed(r.PercentHigh, 0, PercentDecimals)};
}

std::string Score_text(double score) { return Format_fixed(score, 0, ScoreDecimals); }

std::string Missing_line(int k) {
    // " List Learning" has 14 characters, so 15 blanks follow before the first dashes.
    return Name_label(Short_name(Measure(k)), MissingNameField).append(MissingColumns);
}

std::vector<std::string> Report_foot() { return {std::string(RuleLength, '_'), "", ""}; }

std::vector<std::string> Report_lines(const TScoreVector& scores,
                                      const PerMeasure<TChangeResult>& results,
                                      const std::vector<std::string>& noteLines,
                                      bool viewerHasLines) {
    // Lines gather locally, so a number that cannot be formatted throws before the caller receives
    // part of a report. Without separator or notes there are 9 + 7 + 3 = 19 lines; n note lines
    // add n + 1.
    std::vector<std::string> lines;
    if (viewerHasLines) lines.push_back(Report_separator());
    for (std::string& line : Report_head(noteLines)) lines.push_back(std::move(line));
    for (int k = 1; k <= MeasureCount; ++k) {
        // For a missing measure results[k] is not read, so its content does not matter.
        lines.push_back(scores.Missing(k)
                            ? Missing_line(k)
                            : Result_line(k, scores.Test[k], scores.Retest[k], results[k]));
    }
    for (std::string& line : Report_foot()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace norav
