#pragma once

// One case from what a person typed to what every front end shows: the worksheet, the batch
// scorer, the page and the bindings all go through here, so a rule about entries lives once.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checks/collect_scores.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The column headings of a table of a case's results (the desktop's case summary, the page's
// results at a glance) and how such a table prints a pair of 95% limits.
inline constexpr std::string_view ResultsMeasureHeading = "Measure";
inline constexpr std::string_view ResultsTestHeading = "Test";
inline constexpr std::string_view ResultsRetestHeading = "Retest";
inline constexpr std::string_view ResultsTscoreHeading = "T score";
inline constexpr std::string_view ResultsLimitsHeading = "95% limits";
inline constexpr std::string_view ResultsPercentHeading = "Percent lower";
std::string Limits_text(std::string_view low, std::string_view high);
// An entered score as such a table shows it: the number typed, without the report's rounding
// (42.5 stays 42.5), normalised (30.50 shows 30.5, 007 shows 7), never in exponent form.
std::string Entered_score_text(double score);

// What a person enters for one case: the fourteen score texts and the notes (UTF-8, as typed or
// pasted).
struct CaseEntries {
    ComputeEntries Scores;
    std::string Notes;
};

// A case whose entries passed their checks, before anything is computed.
struct CheckedCase {
    TScoreVector Scores;
    // The notes as the worksheet's notes box displays them, after the cut below.
    std::vector<std::string> NoteLines;
    // The notes passed the box's limit and were cut where the box cuts a paste.
    bool NotesCut = false;
};

// The notes as the notes box keeps them: the longest start within its limit.
std::string_view Notes_kept(std::string_view notes);

// The checks of a Compute: the first field that fails (test fields 1..7, then retest fields),
// or the checked case. An empty score text is a missing score.
std::variant<CheckedCase, FieldFailure> Check_case(const CaseEntries& entries);

// The statistics and limits of a checked case. Throws ArithmeticError or EArgumentError, and
// nothing is produced then.
ComputedCase Compute_checked_case(CheckedCase checked);

// A computed case and the lines it appends to a results viewer.
struct CaseOutcome {
    ComputedCase Computed;
    std::vector<std::string> ReportLines;
};

// Checks and computes in one step, for front ends that need nothing in between; viewerHasLines
// puts the hyphen rule first, as in a viewer that already holds a report.
std::variant<CaseOutcome, FieldFailure> Score_entries(const CaseEntries& entries,
                                                      bool viewerHasLines);

}  // namespace norav
