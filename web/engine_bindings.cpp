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
#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/program_texts.hpp"
#include "scoring/self_test.hpp"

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
    CollectedWarnings() {
        Set_warning_handler([this](const std::string& message) { messages_.push_back(message); });
    }
    ~CollectedWarnings() { Set_warning_handler({}); }
    CollectedWarnings(const CollectedWarnings&) = delete;
    CollectedWarnings& operator=(const CollectedWarnings&) = delete;
    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    std::vector<std::string> messages_;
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
    return texts;
}

// The key filter, one character (a UTF-16 code unit from the page) at a time.
bool Key_admitted(int code) {
    return code > 0 && code < 128 && FilterNumericKey(static_cast<char>(code)) != '\0';
}

// The notes as the worksheet's memo displays them, one entry per line.
val Notes_lines(const std::string& notes) { return Strings(Notes_display_lines(notes)); }

// The length of the notes as the worksheet's notes box counts it against its limit.
int Notes_length(const std::string& notes) { return static_cast<int>(Notes_limit_length(notes)); }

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
        val rows = val::array();
        std::vector<ProfileTscores> entered;
        for (int k = 1; k <= MeasureCount; ++k) {
            const TChangeResult& r = computed.Results[k];
            if (!computed.Scores.Missing(k))
                entered.push_back({r.Tscore, r.TscoreLow, r.TscoreHigh});
            val row = val::object();
            row.set("label", std::string(Measure(k).ReportName));
            row.set("missing", computed.Scores.Missing(k));
            row.set("tscore", r.Tscore);
            row.set("tscoreLow", r.TscoreLow);
            row.set("tscoreHigh", r.TscoreHigh);
            rows.call<void>("push", row);
        }
        val result = val::object();
        result.set("ok", true);
        result.set("lines", Strings(outcome.ReportLines));
        result.set("noteLines", Strings(computed.NoteLines));
        result.set("profile", rows);
        const ProfileAxisRange axis = Profile_axis_range(entered);
        val axisRange = val::object();
        axisRange.set("low", axis.Low);
        axisRange.set("high", axis.High);
        result.set("profileAxis", axisRange);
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
    emscripten::function("notesLines", &norav::Notes_lines);
    emscripten::function("notesLength", &norav::Notes_length);
    emscripten::function("computeWorksheet", &norav::Compute_worksheet);
    emscripten::function("scoreCsv", &norav::Score_csv);
    emscripten::function("progressText", &norav::Progress_words);
    emscripten::function("selfTest", &norav::Self_test);
}
