#include "outcome/case_outcome.hpp"

#include <utility>

#include "checks/notes_limit.hpp"
#include "checks/notes_wrap.hpp"
#include "numeric/number_text.hpp"

namespace norav {

std::string Limits_text(std::string_view low, std::string_view high) {
    return std::string(low).append(" to ").append(high);
}

// Fifteen significant digits give back every decimal of up to fifteen digits from the double the
// parse made of it, even where that double lies an ulp or two off the decimal's nearest.
std::string Entered_score_text(double score) { return Plain_decimal_digits(score, 15); }

std::string_view Notes_kept(std::string_view notes) {
    return notes.substr(0, Notes_cut_point(notes, NotesMaxLength));
}

std::variant<CheckedCase, FieldFailure> Check_case(const CaseEntries& entries) {
    auto collected = Collect_scores(entries.Scores);
    if (auto* failure = std::get_if<FieldFailure>(&collected)) return std::move(*failure);
    CheckedCase checked;
    checked.Scores = std::get<TScoreVector>(collected);
    const std::string_view kept = Notes_kept(entries.Notes);
    // The kept part is a prefix, so a shorter length is enough to show that something was cut.
    checked.NotesCut = kept.size() < entries.Notes.size();
    // Most callers without notes score many cases: no time goes into wrapping nothing.
    if (!kept.empty()) checked.NoteLines = Notes_display_lines(kept);
    return checked;
}

ComputedCase Compute_checked_case(CheckedCase checked) {
    return Compute_case(checked.Scores, std::move(checked.NoteLines));
}

std::variant<CaseOutcome, FieldFailure> Score_entries(const CaseEntries& entries,
                                                      bool viewerHasLines) {
    auto checked = Check_case(entries);
    if (auto* failure = std::get_if<FieldFailure>(&checked)) return std::move(*failure);
    CaseOutcome outcome{Compute_checked_case(std::move(std::get<CheckedCase>(checked))), {}};
    // Written from the finished Computed member, so the computation must come first; if it throws,
    // no outcome is returned.
    outcome.ReportLines = Report_lines(outcome.Computed, viewerHasLines);
    return outcome;
}

}  // namespace norav
