#include "batch/row_scorer.hpp"

#include <exception>
#include <optional>
#include <variant>

#include "batch/result_rows.hpp"
#include "checks/input_checks.hpp"
#include "checks/notes_wrap.hpp"
#include "numeric/arithmetic_error.hpp"
#include "outcome/case_outcome.hpp"
#include "tables/text_lines.hpp"

namespace norav {

MeasureOutcome MeasureScorer::operator()(int k, double test, double retest) const {
    MeasureOutcome outcome{compute_(k, test, retest), {}, {}};
    if (assembler_ != nullptr) {
        outcome.ReportLine = assembler_->Result_line(k, test, retest, outcome.Result);
    }
    if (sink_ != nullptr) {
        sink_->Append_measure_text(outcome.Text, MeasureCellSource{test, retest, &outcome.Result});
    }
    return outcome;
}

std::string Id_note(std::string_view id) { return "Id: " + Escape_line_breaks(id); }

namespace {

// Forgets whatever the row had got to.
void Reject(ScoredRow& scored, std::string message) {
    scored.Accepted = false;
    scored.NotesCut = false;
    scored.TestEntered = 0;
    scored.RetestEntered = 0;
    scored.Computed = {};
    scored.Report.clear();
    scored.Message = std::move(message);
    scored.Column.clear();
    scored.Suggested = {};
}

// Whether the worksheet checks field a before field b: the test fields 1..7, then the retest
// fields.
bool Checked_before(const FieldFailure& a, const FieldFailure& b) {
    return a.Retest != b.Retest ? b.Retest : a.Measure < b.Measure;
}

// A score is typed as a plain number: a cell shown as 30% stores 0.3, and one shown as a date or
// a currency stores what its reader never saw.
std::string Formatted_score_message(const std::string& sheet, const FormattedCell& cell) {
    std::string message = "sheet \"" + sheet + "\" cell " + cell.Cell;
    if (!cell.Shown.empty() && cell.Shown != cell.Stored) {
        message += " shows " + cell.Shown + " (" + cell.Format + "), which the file stores as " +
                   cell.Stored;
    } else {
        message += " holds " + cell.Stored + " shown in " + cell.Format;
    }
    return message +
           "; a score is a plain number: give the cell a plain number format (General) and "
           "enter the score itself";
}

// The field whose text the parser cannot hold in a double (a whole number of some hundred
// digits): the first one, in the worksheet's order, whose parse throws, since the checks stop at
// it. The worksheet's own Compute shows such a failure without a field; a batch row names it as
// it names every other failing cell.
std::variant<CheckedCase, FieldFailure> Field_past_double(const ComputeEntries& scores,
                                                          const ArithmeticError& error) {
    for (const bool retest : {false, true}) {
        for (int k = 1; k <= MeasureCount; ++k) {
            const std::string& text = (retest ? scores.RetestTexts : scores.TestTexts)[k];
            if (text.empty()) continue;
            try {
                ParseFieldValue(text, Measure(k).EntryCaption, nullptr);
            } catch (const ArithmeticError& e) {
                return FieldFailure{retest, k, e.what()};
            }
        }
    }
    throw error;
}

std::variant<CheckedCase, FieldFailure> Checked(const CaseEntries& entries) {
    try {
        return Check_case(entries);
    } catch (const ArithmeticError& error) {
        return Field_past_double(entries.Scores, error);
    }
}

}  // namespace

void RowScorer::Score(InputRow& row, ScoredBatch& batch) const {
    ScoredRow& scored = batch.Rows.emplace_back();
    scored.Line = row.Line;
    scored.Id = columns_.Id(row.Cells);
    scored.Carried.reserve(columns_.Carried().size());
    // Carried columns are none of the scorer's own, which are still to be read.
    for (const int column : columns_.Carried()) {
        const auto at = static_cast<std::size_t>(column);
        scored.Carried.push_back(at < row.Cells.size() ? std::move(row.Cells[at]) : std::string());
    }
    try {
        Score_into(row, scored, batch);
    } catch (const std::exception& e) {
        Reject(scored, e.what());
    } catch (...) {
        Reject(scored, "unexpected failure");
    }
    // The output shows the notes whole, whatever the report made of them; moved, not copied,
    // since they may be large.
    const int notes = columns_.Notes_column();
    if (notes != InputColumns::Absent && static_cast<std::size_t>(notes) < row.Cells.size()) {
        scored.Notes = std::move(row.Cells[static_cast<std::size_t>(notes)]);
    }
}

const MeasureOutcome& RowScorer::Measure(int k, double test, double retest,
                                         ScoredBatch& batch) const {
    if (cache_ == nullptr) return batch.Owned.emplace_back(measure_(k, test, retest));
    std::optional<MeasureOutcome> scratch;  // a triple the full cache does not keep
    const MeasureOutcome& held = cache_->Get_ref(k, test, retest, scratch);
    return scratch ? batch.Owned.emplace_back(std::move(*scratch)) : held;
}

void RowScorer::Score_into(const InputRow& row, ScoredRow& scored, ScoredBatch& batch) const {
    if (!row.Error.empty()) {
        Reject(scored, errorPrefix_ + row.Error);
        return;
    }
    if (row.Cells.size() != columns_.Count()) {
        std::string message = "the row has " + std::to_string(row.Cells.size()) +
                              " fields but the header has " + std::to_string(columns_.Count());
        // Most often a stray quote that took the lines after it into one cell.
        if (row.LastLine > row.Line) {
            message += "; lines " + std::to_string(row.Line) + " to " +
                       std::to_string(row.LastLine) +
                       " are taken as one record (a quoted cell spans them)";
        }
        Reject(scored, std::move(message));
        return;
    }
    RowEntries read = columns_.Entries(row.Cells);
    for (const FormattedCell& cell : row.Formatted) {
        const auto score = columns_.Score_at(cell.Column);
        if (!score) continue;
        FieldFailure formatted{score->second, score->first, Formatted_score_message(sheet_, cell)};
        if (!read.Refused || Checked_before(formatted, *read.Refused)) {
            read.Refused = std::move(formatted);
            read.RefusedRemedy = {};
        }
    }
    // Kept whatever comes of the row: a rejected row shows its cells, so that scoring the output
    // again rejects it again.
    scored.Entered = std::move(read.Entered);
    if (const auto earlier = columns_.Earlier_rejection(row.Cells);
        earlier && !scored.Entered.Any()) {
        Reject(scored, std::string(*earlier));
        return;
    }
    // Notes only where the report shows them: elsewhere no time goes into cutting and wrapping.
    CaseEntries entries{std::move(read.Scores), {}};
    if (assembler_ != nullptr) entries.Notes = columns_.Notes(row.Cells);
    const auto checked = Checked(entries);
    // The row tells of its first field that fails, whether the batch refused the cell or the
    // worksheet's checks failed it.
    const FieldFailure* failure = std::get_if<FieldFailure>(&checked);
    if (read.Refused && (failure == nullptr || Checked_before(*read.Refused, *failure))) {
        failure = &*read.Refused;
    }
    if (failure != nullptr) {
        std::string column = columns_.Score_column_name(failure->Measure, failure->Retest);
        Reject(scored, column + ": " + Join_message_lines(failure->Message));
        scored.Column = std::move(column);
        if (read.Refused && failure == &*read.Refused)
            scored.Suggested = std::move(read.RefusedRemedy);
        return;
    }
    const CheckedCase& checkedCase = std::get<CheckedCase>(checked);
    const TScoreVector& scores = checkedCase.Scores;

    // A missing measure prints no statistics, so it is not computed.
    for (int k = 1; k <= MeasureCount; ++k) {
        if (scores.Missing(k)) {
            const MeasureCellSource entered = Missing_measure_source(scores, k);
            scored.Set_measure(k, entered.Test, entered.Retest, nullptr);
            continue;
        }
        scored.Set_measure(k, scores.Test[k], scores.Retest[k],
                           &Measure(k, scores.Test[k], scores.Retest[k], batch));
    }
    scored.Accepted = true;
    if (assembler_ == nullptr) return;
    PerMeasure<const std::string*> lines{};
    for (int k = 1; k <= MeasureCount; ++k) {
        if (scored.Computed[k] != nullptr) lines[k] = &scored.Computed[k]->ReportLine;
    }
    scored.NotesCut = checkedCase.NotesCut;
    if (!reportId_ || scored.Id.empty()) {
        assembler_->Append_report(scored.Report, scores, lines, checkedCase.NoteLines);
        return;
    }
    // The id stands on lines of its own, wrapped as the notes are, and takes nothing from the
    // notes' own limit.
    std::vector<std::string> noteLines = Notes_display_lines(Id_note(scored.Id));
    noteLines.insert(noteLines.end(), checkedCase.NoteLines.begin(), checkedCase.NoteLines.end());
    assembler_->Append_report(scored.Report, scores, lines, noteLines);
}

}  // namespace norav
