// The engine as the browser page calls it: one field's check, a worksheet's Compute, and the
// batch scorer on a CSV text. Every entry point returns a plain JavaScript object and never lets
// a C++ exception reach the page.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "checks/collect_scores.hpp"
#include "checks/input_checks.hpp"
#include "checks/notes_limit.hpp"
#include "checks/notes_wrap.hpp"
#include "cli/batch_scorer.hpp"
#include "cli/progress.hpp"
#include "cli/text_lines.hpp"
#include "numeric/warning_sink.hpp"
#include "outcome/case_outcome.hpp"
#include "outcome/change_profile_data.hpp"
#include "outcome/method_description.hpp"
#include "outcome/page_batch.hpp"
#include "outcome/page_worksheet.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/program_texts.hpp"
#include "scoring/report.hpp"
#include "scoring/self_test.hpp"
#include "version/program_version.hpp"

namespace norav {
namespace {

using emscripten::val;

val Strings(const std::vector<std::string>& lines) {
    val array = val::array();
    for (const std::string& line : lines) array.call<void>("push", line);
    return array;
}

// Collects the numerical routines' warnings ("Too many steps") while one call lasts.
class CollectedWarnings {
  public:
    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    std::vector<std::string> messages_;
    const ScopedWarningHandler handler_{
        [this](const std::string& message) { messages_.push_back(message); }};
};

val Failure(const std::string& error) {
    val result = val::object();
    result.set("ok", false);
    result.set("error", error);
    return result;
}

// The captions of the seven rows and their names in the report, for the page to build its rows
// from the same texts the engine quotes.
val Measures() {
    val rows = val::array();
    for (int k = 1; k <= MeasureCount; ++k) {
        const TMeasure& m = Measure(k);
        val row = val::object();
        row.set("key", std::string(Measure_key(k)));
        row.set("caption", std::string(m.EntryCaption));
        row.set("reportName", std::string(m.ReportName));
        row.set("maxScore", m.MaxScore);
        rows.call<void>("push", row);
    }
    return rows;
}

val Texts() {
    val texts = val::object();
    texts.set("programTitle", std::string(ProgramTitle));
    texts.set("notesCaption", std::string(NotesCaption));
    texts.set("numericOnlyWarning", std::string(NumericOnlyWarning));
    texts.set("lengthWarning", std::string(LengthWarning));
    texts.set("maxFieldLength", static_cast<int>(MaxFieldLength));
    texts.set("notesLineLength", NotesLineLength);
    texts.set("notesMaxLength", NotesMaxLength);
    // The change profile's words.
    texts.set("profileNotEntered", std::string(ProfileNotEnteredText));
    texts.set("profileComputedPrefix", std::string(ProfileComputedPrefix));
    texts.set("profileAxisTitle", std::string(ProfileAxisTitle));
    texts.set("profileLegendMarker", std::string(ProfileLegendMarkerText));
    texts.set("profileLegendWhisker", std::string(ProfileLegendWhiskerText));
    texts.set("profileLegendBand", std::string(ProfileLegendBandText));
    texts.set("noProfile", std::string(NoProfileText));
    // The page's own headings, captions and file name, and the notes box's two heights.
    texts.set("pageTitle", std::string(PageTitle));
    texts.set("pageLead", std::string(PageLeadText));
    texts.set("aboutMethod", std::string(AboutMethodCaption));
    texts.set("worksheetHeading", std::string(WorksheetHeading));
    texts.set("measureHeading", std::string(MeasureColumnHeading));
    texts.set("testHeading", std::string(TestColumnHeading));
    texts.set("retestHeading", std::string(RetestColumnHeading));
    texts.set("compute", std::string(ComputeCaption));
    texts.set("clearData", std::string(ClearDataCaption));
    texts.set("resultsHeading", std::string(ResultsHeading));
    texts.set("reportCaption", std::string(ReportCaption));
    texts.set("reportAccessibleName", std::string(ReportAccessibleName));
    texts.set("saveReport", std::string(SaveReportCaption));
    texts.set("print", std::string(PrintCaption));
    texts.set("clearResults", std::string(ClearResultsCaption));
    texts.set("reportFileName", std::string(ReportFileName));
    texts.set("profileShown", std::string(ProfileShownCaption));
    texts.set("batchHeading", std::string(BatchHeading));
    texts.set("batchIntro", std::string(BatchIntroText));
    texts.set("batchFile", std::string(BatchFileCaption));
    texts.set("batchFormat", std::string(BatchFormatCaption));
    texts.set("batchCsvFormat", std::string(BatchCsvFormatCaption));
    texts.set("batchReportFormat", std::string(BatchReportFormatCaption));
    texts.set("batchScore", std::string(BatchScoreCaption));
    // The results at a glance, Copy report, and what the folder form says opened from disk.
    texts.set("resultsTableCaption", std::string(ResultsTableCaption));
    texts.set("resultsMeasureHeading", std::string(ResultsMeasureHeading));
    texts.set("resultsTscoreHeading", std::string(ResultsTscoreHeading));
    texts.set("resultsPercentHeading", std::string(ResultsPercentHeading));
    texts.set("resultsLimitsHeading", std::string(ResultsLimitsHeading));
    texts.set("staleResults", std::string(StaleResultsText));
    texts.set("copyReport", std::string(CopyReportCaption));
    texts.set("reportCopied", std::string(ReportCopiedText));
    texts.set("copyFailed", std::string(CopyFailedText));
    texts.set("needsServer", std::string(NeedsServerText));
    texts.set("version", std::string(ProgramVersion));
    texts.set("notesCollapsedHeight", NotesCollapsedHeight);
    texts.set("notesExpandedHeight", NotesExpandedHeight);
    return texts;
}

// The batch section's status line at a step of a run ("noFile", "reading", "scoring",
// "progress", "notScored", "allAccepted" or "someRejected"), in the report format or not.
std::string Batch_status(const std::string& step, const std::string& fileName, bool report,
                         const std::string& detail) {
    static const std::pair<std::string_view, BatchStep> steps[] = {
        {"noFile", BatchStep::NoFile},
        {"reading", BatchStep::Reading},
        {"scoring", BatchStep::Scoring},
        {"progress", BatchStep::Progress},
        {"notScored", BatchStep::NotScored},
        {"allAccepted", BatchStep::AllAccepted},
        {"someRejected", BatchStep::SomeRejected},
    };
    for (const auto& [name, value] : steps) {
        if (name == step) return Batch_status_text(value, fileName, report, detail);
    }
    return {};
}

// The name of the file a batch run downloads.
std::string Batch_file_name(const std::string& fileName, bool report) {
    return Batch_result_file_name(fileName, report);
}

// The description of the method, one entry per paragraph.
val Method_paragraphs() { return Strings(Method_description()); }

// The key filter, one character (a UTF-16 code unit from the page) at a time.
bool Key_admitted(int code) {
    return code > 0 && code < 128 && FilterNumericKey(static_cast<char>(code)) != '\0';
}

// The notes as the worksheet's memo displays them, one entry per line.
val Notes_lines(const std::string& notes) { return Strings(Notes_display_lines(notes)); }

// The length of the notes as the worksheet's notes box counts it against its limit.
int Notes_length(const std::string& notes) { return static_cast<int>(Notes_limit_length(notes)); }

// The line under the notes that counts them against their limit.
std::string Notes_count(const std::string& notes) { return Notes_count_text(notes); }

// What the notes box inserts for a typed (typed true) or pasted text in place of the selection.
std::string Notes_inserted(const std::string& notes, const std::string& selected,
                           const std::string& inserted, bool typed) {
    return Notes_insertion(notes, selected, inserted, typed);
}

// What the notes box keeps of a text that reached it by another way.
std::string Notes_within_box(const std::string& notes) { return Notes_within_limit(notes); }

// The bytes Save report downloads for the report area's text.
std::string Report_file(const std::string& text) { return Report_file_bytes(text); }

// The text a key of the keyboard place `code` types in a score field.
std::string Key_text(const std::string& code, const std::string& key) {
    return Typed_key_text(code, key);
}

// The line under a field's warning when the field did not take what was typed.
std::string Refusal_line(const std::string& dropped) { return Refusal_note(dropped); }

// Compute's message while field k (test or retest) holds an uncorrected refusal.
std::string Refusal_pending(int k, bool retest) {
    if (k < 1 || k > MeasureCount) return {};
    return Refusal_pending_text(k, retest);
}

// What a score field keeps of its text when a key is released.
std::string Field_kept(const std::string& text) { return Field_within_length(text); }

// A worksheet message's lines, for the page to show one under another.
val Message_line_list(const std::string& message) { return Strings(Message_lines(message)); }

// The parse and range check of one non-empty field of measure k, with the worksheet's message.
val Check_field(const std::string& text, int k) {
    try {
        if (k < 1 || k > MeasureCount) return Failure("no such measure");
        std::string warning;
        const std::string label(Measure(k).EntryCaption);
        val result = val::object();
        const double value = ParseFieldValue(text, label, &warning);
        if (!EntryError) {
            if (const auto range = Check_measure_range(k, label, value)) warning = *range;
        }
        result.set("ok", warning.empty());
        result.set("value", value);
        result.set("message", warning);
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// The change profile as the page draws it, every decision taken: which values lie beyond the axis,
// where whiskers end, what the marks at the axis' ends say.
std::string Side_name(AxisSide side) {
    switch (side) {
        case AxisSide::Below:
            return "below";
        case AxisSide::Above:
            return "above";
        case AxisSide::Inside:
            break;
    }
    return "inside";
}

val Profile_value(const ChangeProfileData& data) {
    val rows = val::array();
    for (const ProfileRow& r : data.Rows) {
        val row = val::object();
        row.set("label", r.Label);
        row.set("missing", r.Missing);
        row.set("tscore", r.Tscore);
        row.set("tscoreLow", r.TscoreLow);
        row.set("tscoreHigh", r.TscoreHigh);
        row.set("tscoreSide", Side_name(r.TscoreSide));
        row.set("lowSide", Side_name(r.LowSide));
        row.set("highSide", Side_name(r.HighSide));
        row.set("whiskerShown", r.WhiskerShown);
        row.set("whiskerLow", r.WhiskerLow);
        row.set("whiskerHigh", r.WhiskerHigh);
        row.set("numbersText", r.NumbersText);
        rows.call<void>("push", row);
    }
    val beyond = val::array();
    for (const ProfileBeyondMarker& m : data.Beyond) {
        val mark = val::object();
        mark.set("row", m.Row);
        mark.set("side", Side_name(m.Side));
        mark.set("forTscore", m.ForTscore);
        mark.set("value", m.Value);
        mark.set("text", m.Text);
        beyond.call<void>("push", mark);
    }
    val axis = val::object();
    axis.set("low", data.Axis.Low);
    axis.set("high", data.Axis.High);
    axis.set("lowText", Profile_number_text(data.Axis.Low));
    axis.set("highText", Profile_number_text(data.Axis.High));
    val texts = val::object();
    texts.set("notEntered", std::string(data.Texts.NotEntered));
    texts.set("computedPrefix", std::string(data.Texts.ComputedPrefix));
    texts.set("axisTitle", std::string(data.Texts.AxisTitle));
    texts.set("legendMarker", std::string(data.Texts.LegendMarker));
    texts.set("legendWhisker", std::string(data.Texts.LegendWhisker));
    texts.set("legendBand", std::string(data.Texts.LegendBand));
    val profile = val::object();
    profile.set("rows", rows);
    profile.set("axis", axis);
    profile.set("beyond", beyond);
    profile.set("texts", texts);
    return profile;
}

// The profile's ticks on the axis low to high when a label needs minSpacing T units.
val Profile_ticks_value(double low, double high, double minSpacing) {
    const ProfileTicks ticks = Profile_ticks({low, high}, minSpacing);
    val list = val::array();
    for (const ProfileTick& t : ticks.Ticks) {
        val tick = val::object();
        tick.set("t", t.Tscore);
        tick.set("text", t.Text);
        list.call<void>("push", tick);
    }
    val result = val::object();
    result.set("step", ticks.Step);
    result.set("ticks", list);
    return result;
}

// The results at a glance: per measure its name and, when both scores were entered, the report's
// printed T score and percent lower with their limits.
val Result_table(const ComputedCase& computed) {
    val rows = val::array();
    for (int k = 1; k <= MeasureCount; ++k) {
        val row = val::object();
        row.set("name", std::string(Measure(k).ReportName));
        const bool computedRow = !computed.Scores.Missing(k);
        row.set("computed", computedRow);
        if (computedRow) {
            const ResultTexts texts = Result_texts(computed.Scores.Test[k],
                                                   computed.Scores.Retest[k], computed.Results[k]);
            row.set("tscore", texts.Tscore);
            row.set("tscoreLimits", Limits_text(texts.TscoreLow, texts.TscoreHigh));
            row.set("percentLower", texts.PercentLower);
            row.set("percentLimits", Limits_text(texts.PercentLow, texts.PercentHigh));
        } else {
            row.set("notEntered", std::string(ProfileNotEnteredText));
        }
        rows.call<void>("push", row);
    }
    return rows;
}

// One Compute of the worksheet: the fourteen texts (test fields, then retest fields), the notes
// as typed, and whether the report area already holds a line.
val Compute_worksheet(const val& testTexts, const val& retestTexts, const std::string& notes,
                      bool viewerHasLines) {
    try {
        CaseEntries entries;
        for (int k = 1; k <= MeasureCount; ++k) {
            entries.Scores.TestTexts[k] = testTexts[k - 1].as<std::string>();
            entries.Scores.RetestTexts[k] = retestTexts[k - 1].as<std::string>();
        }
        entries.Notes = notes;
        const CollectedWarnings warnings;
        const auto scored = Score_entries(entries, viewerHasLines);
        if (const auto* failure = std::get_if<FieldFailure>(&scored)) {
            val result = val::object();
            result.set("ok", false);
            result.set("retest", failure->Retest);
            result.set("measure", failure->Measure);
            result.set("message", failure->Message);
            return result;
        }
        const CaseOutcome& outcome = std::get<CaseOutcome>(scored);
        const ComputedCase& computed = outcome.Computed;
        val result = val::object();
        result.set("ok", true);
        result.set("lines", Strings(outcome.ReportLines));
        result.set("noteLines", Strings(computed.NoteLines));
        result.set("profile",
                   Profile_value(Change_profile_data(computed.Scores, computed.Results)));
        result.set("table", Result_table(computed));
        result.set("announcement", Results_announcement(computed));
        result.set("warnings", Strings(warnings.Messages()));
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// A progress value as the page takes it; done marks the run's last.
val Progress_object(const ProgressValue& value, bool done) {
    const auto known = [](const auto& field) {
        return field ? val(static_cast<double>(*field)) : val::null();
    };
    val object = val::object();
    object.set("rows", static_cast<double>(value.Rows));
    object.set("bytesRead", static_cast<double>(value.BytesRead));
    object.set("totalBytes", known(value.TotalBytes));
    object.set("seconds", value.Seconds);
    object.set("rowsPerSecond", known(value.RowsPerSecond));
    object.set("secondsLeft", known(value.SecondsLeft));
    object.set("done", done);
    return object;
}

// The words of a progress value, as the terminal line has them ("120 rows, 40 rows/s, 0:02
// left"), for the page's status.
std::string Progress_words(const val& object) {
    const auto number = [&](const char* name) { return object[name].as<double>(); };
    const auto known = [&](const char* name) -> std::optional<double> {
        const val field = object[name];
        if (field.isNull() || field.isUndefined()) return std::nullopt;
        return field.as<double>();
    };
    ProgressValue value;
    value.Rows = static_cast<std::uint64_t>(number("rows"));
    value.BytesRead = static_cast<std::uint64_t>(number("bytesRead"));
    if (const auto total = known("totalBytes")) {
        value.TotalBytes = static_cast<std::uint64_t>(*total);
    }
    value.Seconds = number("seconds");
    value.RowsPerSecond = known("rowsPerSecond");
    value.SecondsLeft = known("secondsLeft");
    return Progress_text(value);
}

// The batch scorer's reports for the page: messages (rejected rows) as the lines standard error
// would show, progress values to onProgress when it is a function, at most a few a second, and
// the last one when the run ends, with the terminal's closing summary among the messages.
class PageProgress : public Progress {
  public:
    explicit PageProgress(val onProgress)
        : onProgress_(std::move(onProgress)),
          callable_(onProgress_.typeOf().as<std::string>() == "function") {}
    const std::string& Messages() const { return messages_; }
    void Add_warning(const std::string& warning) {
        messages_ += "warning: " + Join_message_lines(warning) + '\n';
    }

    void Print_line(const std::string& line) override { messages_ += Escape_controls(line) + '\n'; }
    // The downloaded result shows its rejected rows, and the page closes with its own summary.
    void Print_note(NoteKind kind, const std::string& line) override {
        if (kind != NoteKind::RowRejectedShown && kind != NoteKind::Summary) Print_line(line);
    }
    void Update(const ProgressValue& value) override {
        if (callable_ && throttle_.Due(value.Seconds)) onProgress_(Progress_object(value, false));
    }
    void Finish(const ProgressValue& value) override {
        if (!callable_) return;
        messages_ += "norav-score: " + Progress_summary(value) + '\n';
        onProgress_(Progress_object(value, true));
    }

  private:
    val onProgress_;
    const bool callable_;
    ProgressThrottle throttle_;
    std::string messages_;
};

// The batch scorer on a whole CSV text, on this one thread. format is "csv" or "report";
// onProgress, when a function, receives progress values (Progress_object) while the rows are
// scored.
val Score_csv(const std::string& csv, const std::string& format, const val& onProgress) {
    try {
        BatchOptions options;
        options.Format = format == "report" ? OutputFormat::Report : OutputFormat::Csv;
        options.Threads = 0;  // no threads in the page: read, score and write in turn
        options.InputBytes = csv.size();
        std::istringstream in(csv);
        std::ostringstream out;
        PageProgress progress(onProgress);
        int status = ExitFailure;
        {
            const CollectedWarnings warnings;
            status = BatchScorer(options).Run(in, out, progress);
            for (const std::string& w : warnings.Messages()) progress.Add_warning(w);
        }
        val result = val::object();
        result.set("ok", true);
        result.set("status", status);
        result.set("output", out.str());
        result.set("messages", progress.Messages());
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// The published worked examples computed here: empty when this build prints them as it must.
std::string Self_test() {
    try {
        const auto failure = Self_test_failure();
        return failure ? Self_test_message(*failure) : std::string();
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace
}  // namespace norav

EMSCRIPTEN_BINDINGS(norav_engine) {
    emscripten::function("measures", &norav::Measures);
    emscripten::function("texts", &norav::Texts);
    emscripten::function("keyAdmitted", &norav::Key_admitted);
    emscripten::function("checkField", &norav::Check_field);
    emscripten::function("batchStatusText", &norav::Batch_status);
    emscripten::function("batchResultFileName", &norav::Batch_file_name);
    emscripten::function("notesLines", &norav::Notes_lines);
    emscripten::function("notesLength", &norav::Notes_length);
    emscripten::function("notesCountText", &norav::Notes_count);
    emscripten::function("notesInsertion", &norav::Notes_inserted);
    emscripten::function("notesWithinLimit", &norav::Notes_within_box);
    emscripten::function("fieldWithinLength", &norav::Field_kept);
    emscripten::function("typedKeyText", &norav::Key_text);
    emscripten::function("refusalNote", &norav::Refusal_line);
    emscripten::function("refusalPendingText", &norav::Refusal_pending);
    emscripten::function("reportFileBytes", &norav::Report_file);
    emscripten::function("messageLines", &norav::Message_line_list);
    emscripten::function("methodDescription", &norav::Method_paragraphs);
    emscripten::function("computeWorksheet", &norav::Compute_worksheet);
    emscripten::function("profileTicks", &norav::Profile_ticks_value);
    emscripten::function("scoreCsv", &norav::Score_csv);
    emscripten::function("progressText", &norav::Progress_words);
    emscripten::function("selfTest", &norav::Self_test);
}
