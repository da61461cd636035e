// The engine as the browser page calls it: one field's check, a worksheet's Compute, and the
// batch scorer on a CSV file's bytes, whole or split into ranges of records for the page's
// workers. Every entry point returns a plain JavaScript object and never lets
// a C++ exception reach the page.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "batch/batch_scorer.hpp"
#include "batch/csv_writer.hpp"
#include "batch/error_text.hpp"
#include "batch/progress.hpp"
#include "checks/collect_scores.hpp"
#include "checks/input_checks.hpp"
#include "checks/notes_limit.hpp"
#include "checks/notes_wrap.hpp"
#include "diagnostic_words.hpp"
#include "numeric/warning_sink.hpp"
#include "outcome/case_outcome.hpp"
#include "outcome/change_profile_data.hpp"
#include "outcome/method_description.hpp"
#include "outcome/page_batch.hpp"
#include "outcome/page_worksheet.hpp"
#include "scoring/change_result.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/program_texts.hpp"
#include "scoring/report.hpp"
#include "scoring/self_test.hpp"
#include "tables/csv_reader.hpp"
#include "tables/input_format.hpp"
#include "tables/text_decoder.hpp"
#include "tables/text_lines.hpp"
#include "version/program_version.hpp"

namespace norav {
namespace {

// The page's words for the remedies the scorer's messages offer: its own controls, or what to do
// with the file.
std::string Page_remedy(const Remedy& remedy) { return Remedy_words(remedy, FrontEnd::Page); }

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
    texts.set("newCase", std::string(NewCaseCaption));
    texts.set("newCaseQuestion", std::string(NewCaseQuestion));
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
    texts.set("batchEncoding", std::string(BatchEncodingCaption));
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
    texts.set("batchCancel", std::string(BatchCancelCaption));
    texts.set("batchDownloadAgain", std::string(BatchDownloadAgainCaption));
    texts.set("batchSafeCells", std::string(BatchSafeCellsCaption));
    texts.set("batchSafeCellsNote", std::string(BatchSafeCellsNote));
    texts.set("batchRejectedCaption", std::string(BatchRejectedCaption));
    texts.set("batchLineHeading", std::string(BatchLineHeading));
    texts.set("batchIdHeading", std::string(BatchIdHeading));
    texts.set("batchColumnHeading", std::string(BatchColumnHeading));
    texts.set("batchMessageHeading", std::string(BatchMessageHeading));
    texts.set("batchRejectedDownload", std::string(BatchRejectedDownloadCaption));
    texts.set("batchNotesCaption", std::string(BatchNotesCaption));
    texts.set("batchListedRows", BatchListedRows);
    texts.set("notesCollapsedHeight", NotesCollapsedHeight);
    texts.set("notesExpandedHeight", NotesExpandedHeight);
    return texts;
}

// The batch section's status line at a step of a run ("noFile", "reading", "scoring",
// "progress", "notScored", "cancelled", "allAccepted" or "someRejected"), in the report format or
// not.
std::string Batch_status(const std::string& step, const std::string& fileName, bool report,
                         const std::string& detail) {
    static const std::pair<std::string_view, BatchStep> steps[] = {
        {"noFile", BatchStep::NoFile},           {"reading", BatchStep::Reading},
        {"scoring", BatchStep::Scoring},         {"progress", BatchStep::Progress},
        {"notScored", BatchStep::NotScored},     {"cancelled", BatchStep::Cancelled},
        {"allAccepted", BatchStep::AllAccepted}, {"someRejected", BatchStep::SomeRejected},
    };
    for (const auto& [name, value] : steps) {
        if (name == step) return Batch_status_text(value, fileName, report, detail);
    }
    return {};
}

// How a save went ("started", "saved", "cancelled" or "failed"), for the report (report true)
// or a batch result.
std::string Save_outcome(const std::string& outcome, const std::string& fileName,
                         const std::string& detail, bool report) {
    static const std::pair<std::string_view, SaveOutcome> outcomes[] = {
        {"started", SaveOutcome::Started},
        {"saved", SaveOutcome::Saved},
        {"cancelled", SaveOutcome::Cancelled},
        {"failed", SaveOutcome::Failed},
    };
    for (const auto& [name, value] : outcomes) {
        if (name == outcome) return Save_outcome_text(value, fileName, detail, report);
    }
    return {};
}

// The encodings the batch section offers: the name the scorer's --encoding takes ("" detects)
// and the choice's caption.
val Batch_encodings() {
    val list = val::array();
    for (const BatchEncodingChoice& choice : BatchEncodingChoices) {
        val item = val::object();
        item.set("name", std::string(choice.Name));
        item.set("caption", std::string(choice.Caption));
        list.call<void>("push", item);
    }
    return list;
}

// The name of the file a batch run downloads.
std::string Batch_file_name(const std::string& fileName, bool report) {
    return Batch_result_file_name(fileName, report);
}

// The counts of a finished run, and the line under a cut list of rejected rows.
std::string Batch_counts_text_of(double rowsRead, double rejected) {
    return Batch_counts_text(static_cast<std::uint64_t>(rowsRead),
                             static_cast<std::uint64_t>(rejected));
}
std::string Batch_more_text_of(double more) {
    return Batch_more_rejected_text(static_cast<std::uint64_t>(more));
}

// The name of the file of a run's rejected rows.
std::string Batch_rejected_name(const std::string& fileName) {
    return Batch_rejected_file_name(fileName);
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
        options.Words = Page_remedy;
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

// The bytes of a Uint8Array, copied once into the engine's memory.
std::vector<char> Bytes_of(const val& bytes) {
    std::vector<char> data(bytes["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(data.size(), reinterpret_cast<unsigned char*>(data.data())))
        .call<void>("set", bytes);
    return data;
}

// An input stream over bytes held elsewhere, read where they lie.
class BytesBuffer : public std::streambuf {
  public:
    explicit BytesBuffer(std::vector<char>& bytes) {
        setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    }
};

// Output that goes nowhere, and succeeds.
class DroppedOutput : public std::streambuf {
  protected:
    std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Hands the output to onChunk in pieces of about ChunkBytes (a Uint8Array view of the engine's
// memory, valid only while the call lasts), leaving out its first skip bytes: the page never
// holds the whole result as one string, and later ranges of a split file drop the CSV header.
class ChunkedOutput : public std::streambuf {
  public:
    static constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
    ChunkedOutput(val onChunk, std::uint64_t skip) : onChunk_(std::move(onChunk)), skip_(skip) {
        buffer_.reserve(ChunkBytes + ChunkBytes / 4);
    }
    void Flush() {
        if (buffer_.empty()) return;
        onChunk_(val(emscripten::typed_memory_view(
            buffer_.size(), reinterpret_cast<const unsigned char*>(buffer_.data()))));
        buffer_.clear();
    }

  protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        Put(std::string_view(text, static_cast<std::size_t>(count)));
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char ch = traits_type::to_char_type(c);
            Put(std::string_view(&ch, 1));
        }
        return traits_type::not_eof(c);
    }

  private:
    void Put(std::string_view text) {
        const auto dropped = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, text.size()));
        text.remove_prefix(dropped);
        skip_ -= dropped;
        buffer_.append(text);
        if (buffer_.size() >= ChunkBytes) Flush();
    }

    val onChunk_;
    std::uint64_t skip_;
    std::string buffer_;
};

// A message line of the scorer as the page lists it: with control characters as escapes.
std::string Page_line(std::string_view line) { return Escape_controls(line); }

// What one run of the batch scorer on bytes tells the page: its message lines, the rejected
// rows (the first BatchListedRows as objects for the list, every one as CSV rows for their
// file), the rows finished, and progress values to onProgress at most a few times a second.
class RangeProgress : public Progress {
  public:
    explicit RangeProgress(val onProgress)
        : onProgress_(std::move(onProgress)),
          callable_(onProgress_.typeOf().as<std::string>() == "function") {}

    void Print_line(const std::string& line) override { lines_.push_back(Page_line(line)); }
    // The page lists the rejected rows and shows the counts itself: it keeps the notes that
    // neither says (the carried columns, notes cut to the limit).
    void Print_note(NoteKind kind, const std::string& line) override {
        switch (kind) {
            case NoteKind::CarriedColumns:
            case NoteKind::EarlierResults:
            case NoteKind::NotesCut:
                Print_line(line);
                break;
            case NoteKind::RowRejected:
            case NoteKind::RowRejectedShown:
            case NoteKind::Summary:
                break;
        }
    }
    void Update(const ProgressValue& value) override {
        if (callable_ && throttle_.Due(value.Seconds)) onProgress_(Progress_object(value, false));
    }
    void Finish(const ProgressValue& value) override {
        rows_ = value.Rows;
        if (callable_) onProgress_(Progress_object(value, true));
    }
    void Row_rejected(std::uint64_t line, const std::string& id, const std::string& column,
                      std::string_view message) override {
        const std::string shown = Escape_controls(message);
        if (rejected_ < static_cast<std::uint64_t>(BatchListedRows)) {
            val row = val::object();
            row.set("line", static_cast<double>(line));
            row.set("id", Escape_controls(id));
            row.set("column", Escape_controls(column));
            row.set("message", shown);
            listed_.call<void>("push", row);
        }
        ++rejected_;
        rejectedCsv_ += std::to_string(line);
        rejectedCsv_ += ',';
        Append_csv_text(rejectedCsv_, id, true);
        rejectedCsv_ += ',';
        Append_csv_text(rejectedCsv_, column, true);
        rejectedCsv_ += ',';
        Append_csv_field(rejectedCsv_, message);
        rejectedCsv_ += '\n';
    }
    bool Lists_rejections() const override { return true; }
    void Add_warning(const std::string& warning) {
        lines_.push_back("warning: " + Join_message_lines(warning));
    }

    val Result(int status) const {
        val result = val::object();
        result.set("ok", true);
        result.set("status", status);
        result.set("rows", static_cast<double>(rows_));
        result.set("rejectedCount", static_cast<double>(rejected_));
        result.set("rejected", listed_);
        result.set("rejectedCsv", rejectedCsv_);
        result.set("messages", Strings(lines_));
        return result;
    }

  private:
    val onProgress_;
    const bool callable_;
    ProgressThrottle throttle_;
    std::vector<std::string> lines_;
    val listed_ = val::array();
    std::uint64_t rejected_ = 0;
    std::string rejectedCsv_;
    std::uint64_t rows_ = 0;
};

// The statistics of the (measure, test, retest) triples this engine knows, kept from one run to
// the next: computed here, or by another of the page's workers and handed over as bytes. They
// are the costly part of a run (the browser's extended type is computed in software), and every
// range of a file needs nearly all of a file's triples: the page has each worker compute a share
// of them once (Batch_compute) and teaches every worker the others' (Batch_learn) before the
// ranges are scored. A triple whose computation failed is kept with its message, so that a row
// that needs it is rejected as the native scorer rejects it.
class KnownTriples {
  public:
    struct Known {
        TChangeResult Result;
        std::string Failure;  // the exception's message, when the computation failed
    };

    const Known& Get(int k, double test, double retest) {
        const Key key{k, Bits(test), Bits(retest)};
        auto found = known_.find(key);
        if (found == known_.end()) found = known_.emplace(key, Computed(k, test, retest)).first;
        return found->second;
    }
    TChangeResult Result(int k, double test, double retest) {
        const Known& known = Get(k, test, retest);
        if (!known.Failure.empty()) throw std::runtime_error(known.Failure);
        return known.Result;
    }

    // Each triple's key and what it gave, as bytes: the same build reads them back exactly.
    static void Append(std::string& out, int k, double test, double retest, const Known& known) {
        static_assert(std::is_trivially_copyable_v<TChangeResult>);
        Append_raw(out, k);
        Append_raw(out, test);
        Append_raw(out, retest);
        Append_raw(out, known.Result);
        Append_raw(out, static_cast<std::uint32_t>(known.Failure.size()));
        out += known.Failure;
    }
    void Learn(std::string_view bytes) {
        while (!bytes.empty()) {
            const auto k = Take_raw<int>(bytes);
            const auto test = Take_raw<double>(bytes);
            const auto retest = Take_raw<double>(bytes);
            Known known;
            known.Result = Take_raw<TChangeResult>(bytes);
            const auto length = Take_raw<std::uint32_t>(bytes);
            if (length > bytes.size()) throw std::runtime_error("cut short");
            known.Failure = std::string(bytes.substr(0, length));
            bytes.remove_prefix(length);
            known_.insert_or_assign(Key{k, Bits(test), Bits(retest)}, std::move(known));
        }
    }

  private:
    struct Key {
        int K;
        std::uint64_t Test;
        std::uint64_t Retest;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return Score_triple_hash(key.K, key.Test, key.Retest);
        }
    };
    static std::uint64_t Bits(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    template <typename T>
    static void Append_raw(std::string& out, const T& value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    template <typename T>
    static T Take_raw(std::string_view& bytes) {
        if (bytes.size() < sizeof(T)) throw std::runtime_error("cut short");
        T value;
        std::memcpy(&value, bytes.data(), sizeof value);
        bytes.remove_prefix(sizeof value);
        return value;
    }
    Known Computed(int k, double test, double retest) {
        Known known;
        try {
            known.Result = compute_(k, test, retest);
        } catch (const std::exception& e) {
            known.Failure = e.what();
            if (known.Failure.empty()) known.Failure = "unexpected failure";
        }
        return known;
    }

    MeasureComputer compute_ = Measure_computer_with_scratch();
    std::unordered_map<Key, Known, KeyHash> known_;
};

KnownTriples& Known_triples() {
    static KnownTriples known;
    return known;
}

// The triples a header and range of records (Batch_text's UTF-8) need, without computing any: the
// batch scorer run
// with a computer that only notes what it is asked (its output is dropped). A Float64Array of
// measure, test and retest in turn.
val Batch_survey(const val& bytes, double firstLine) {
    try {
        std::vector<char> data = Bytes_of(bytes);
        BytesBuffer inBuffer(data);
        std::istream in(&inBuffer);
        DroppedOutput dropped;
        std::ostream out(&dropped);
        BatchOptions options;
        options.Threads = 0;
        options.Encoding = TextEncoding::Utf8;  // Batch_text's
        options.Words = Page_remedy;
        options.RangeFirstLine = static_cast<std::uint64_t>(firstLine);
        std::vector<double> triples;
        const MeasureComputer note = [&triples](int k, double test, double retest) {
            triples.insert(triples.end(), {static_cast<double>(k), test, retest});
            return TChangeResult{};
        };
        RangeProgress progress(val::null());
        {
            const CollectedWarnings warnings;
            BatchScorer(options, note).Run(in, out, progress);
        }
        return val::global("Float64Array")
            .new_(emscripten::typed_memory_view(triples.size(), triples.data()));
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// Computes the triples (a Float64Array as Batch_survey gives) that this engine does not know
// yet: their statistics as bytes for the other workers (Batch_learn), and the numerical
// routines' warnings meanwhile.
val Batch_compute(const val& list) {
    try {
        std::vector<double> triples(list["length"].as<std::size_t>());
        val(emscripten::typed_memory_view(triples.size(), triples.data())).call<void>("set", list);
        std::string bytes;
        const CollectedWarnings warnings;
        for (std::size_t i = 0; i + 2 < triples.size(); i += 3) {
            const int k = static_cast<int>(triples[i]);
            const auto& known = Known_triples().Get(k, triples[i + 1], triples[i + 2]);
            KnownTriples::Append(bytes, k, triples[i + 1], triples[i + 2], known);
        }
        std::vector<std::string> lines;
        for (const std::string& w : warnings.Messages()) {
            lines.push_back("warning: " + Join_message_lines(w));
        }
        val result = val::object();
        result.set("ok", true);
        result.set("bytes",
                   val::global("Uint8Array")
                       .new_(emscripten::typed_memory_view(
                           bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()))));
        result.set("warnings", Strings(lines));
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// Takes the statistics that another worker computed (Batch_compute's bytes).
std::string Batch_learn(const val& bytes) {
    try {
        const std::vector<char> data = Bytes_of(bytes);
        Known_triples().Learn(std::string_view(data.data(), data.size()));
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The batch scorer on a CSV file's text (a Uint8Array of Batch_text's UTF-8), on this one
// thread, through the same stream path as the native scorer's. format is "csv" or "report". When
// the bytes are the file's header followed by a range of its records (Batch_ranges), firstLine is
// the line the range begins on, else 0; the output's first skipBytes bytes (the header a range
// shares with the first) are left out. The output goes to onOutput in pieces (ChunkedOutput);
// progress values to onProgress when it is a function. safeCells is the scorer's --safe-cells.
val Score_bytes(const val& bytes, const std::string& format, bool safeCells, double firstLine,
                double skipBytes, const val& onProgress, const val& onOutput) {
    try {
        std::vector<char> data = Bytes_of(bytes);
        BytesBuffer inBuffer(data);
        std::istream in(&inBuffer);
        ChunkedOutput outBuffer(onOutput, static_cast<std::uint64_t>(skipBytes));
        std::ostream out(&outBuffer);
        BatchOptions options;
        options.Format = format == "report" ? OutputFormat::Report : OutputFormat::Csv;
        options.SafeCells = safeCells;
        options.Threads = 0;  // one worker, one thread: read, score and write in turn
        options.Words = Page_remedy;
        options.Encoding = TextEncoding::Utf8;  // Batch_text's
        options.InputBytes = data.size();
        options.RangeFirstLine = static_cast<std::uint64_t>(firstLine);
        RangeProgress progress(onProgress);
        int status = ExitFailure;
        {
            const CollectedWarnings warnings;
            const MeasureComputer known = [](int k, double test, double retest) {
                return Known_triples().Result(k, test, retest);
            };
            status = BatchScorer(options, known).Run(in, out, progress);
            for (const std::string& w : warnings.Messages()) progress.Add_warning(w);
        }
        out.flush();
        outBuffer.Flush();
        return progress.Result(status);
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// A file's bytes as the page hands them over, read a piece at a time: a Uint8Array, or a
// function (offset, length) giving the bytes there (fewer at the end, none past it), as a worker
// reads a File. The file is never copied whole into the engine's memory.
class SourceBuffer : public std::streambuf {
  public:
    static constexpr std::size_t PieceBytes = std::size_t{1} << 20;
    explicit SourceBuffer(val source)
        : source_(std::move(source)), reader_(source_.typeOf().as<std::string>() == "function") {}

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const auto from = static_cast<double>(offset_);
        const auto to = static_cast<double>(offset_ + PieceBytes);
        const val piece = reader_ ? source_(from, static_cast<double>(PieceBytes))
                                  : source_.call<val>("subarray", from, to);
        const auto size = piece["length"].as<std::size_t>();
        if (size == 0) return traits_type::eof();
        piece_.resize(size);
        val(emscripten::typed_memory_view(size, reinterpret_cast<unsigned char*>(piece_.data())))
            .call<void>("set", piece);
        offset_ += size;
        setg(piece_.data(), piece_.data(), piece_.data() + size);
        return traits_type::to_int_type(piece_[0]);
    }

  private:
    val source_;
    const bool reader_;
    std::vector<char> piece_;
    std::uint64_t offset_ = 0;
};

// What the native scorer's reader, reading a file's bytes in encoding, stops at first, as it
// says it: text not valid in the encoding (naming the line it has got to), a record beyond its
// bound, another fault of the input; nothing when it reads to the end.
std::optional<std::string> First_read_error(const val& source, TextEncoding encoding) {
    SourceBuffer inBuffer(source);
    std::istream in(&inBuffer);
    CsvReader reader(in, CsvReader::DetectDelimiter, encoding);
    CsvRecord record;
    try {
        while (reader.Next(record)) {
        }
    } catch (const std::exception& e) {
        return Escape_controls(Error_text(e, Page_remedy));
    }
    return std::nullopt;
}

// The decoded text handed to the page in pieces of about ChunkBytes (Uint8Arrays outside the
// engine's memory), then joined there into one; meanwhile the longest stretch without a line
// break is watched. Records end only at line breaks, so a stretch of MaxRawRecordBytes is a
// record that the reader will refuse: the decoding can stop there.
class DecodedChunks {
  public:
    static constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

    // Whether the text so far holds a stretch beyond the reader's bound.
    bool Append(std::string_view piece) {
        chunk_.append(piece);
        size_ += piece.size();
        if (chunk_.size() >= ChunkBytes) Flush();
        for (const char c : piece) {
            if (c == '\n' || c == '\r') {
                stretch_ = 0;
            } else if (++stretch_ >= CsvReader::MaxRawRecordBytes) {
                return true;
            }
        }
        return false;
    }

    // The whole text as one Uint8Array.
    val Text() {
        Flush();
        val text = val::global("Uint8Array").new_(static_cast<double>(size_));
        double at = 0;
        const auto count = chunks_["length"].as<std::size_t>();
        for (std::size_t i = 0; i < count; ++i) {
            const val chunk = chunks_[i];
            text.call<void>("set", chunk, at);
            at += chunk["length"].as<double>();
        }
        return text;
    }

  private:
    void Flush() {
        if (chunk_.empty()) return;
        chunks_.call<void>(
            "push", val::global("Uint8Array")
                        .new_(emscripten::typed_memory_view(
                            chunk_.size(), reinterpret_cast<const unsigned char*>(chunk_.data()))));
        chunk_.clear();
    }

    std::string chunk_;
    val chunks_ = val::array();
    std::uint64_t size_ = 0;
    std::uint64_t stretch_ = 0;
};

// A CSV file's bytes (a Uint8Array, or a function reading them as SourceBuffer takes it) as
// UTF-8, decoded once by the native scorer's decoder in the encoding that its --encoding names
// ("" detects), for the page to split and score (Batch_ranges, Score_bytes): every range is then
// read alike, and the ranges' offsets are the text's. ok and the text as a Uint8Array, or the
// native scorer's message on text that is not valid, or on a line that does not end within the
// reader's bound, which is refused as it is met, before the rest of the file is read.
val Batch_text(const val& source, const std::string& encodingName) {
    try {
        const std::optional<TextEncoding> encoding =
            encodingName.empty() ? TextEncoding::Detect : Text_encoding_named(encodingName);
        if (!encoding) {
            return Failure("unknown encoding '" + encodingName + "' (use " +
                           std::string(TextEncodingNames) + ")");
        }
        DecodedChunks text;
        {
            SourceBuffer inBuffer(source);
            std::istream in(&inBuffer);
            TextDecoder decoder(in, *encoding);
            bool readWhole = false;  // by the reader, which then found no fault
            try {
                for (std::string_view piece = decoder.Next(); !piece.empty();
                     piece = decoder.Next()) {
                    if (!text.Append(piece) || readWhole) continue;
                    // The reader stops within this stretch, or at a fault before it.
                    if (const auto error = First_read_error(source, *encoding)) {
                        return Failure(*error);
                    }
                    readWhole = true;
                }
            } catch (const EncodingError& e) {
                return Failure(First_read_error(source, *encoding)
                                   .value_or(Escape_controls(Error_text(e, Page_remedy))));
            }
        }
        val result = val::object();
        result.set("ok", true);
        result.set("bytes", text.Text());
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// Why the page does not score a file that begins with head (its first bytes, a Uint8Array), or
// nothing when it is text. The page has no workbook reader of its own: a workbook is refused
// too, with what to do.
std::string Batch_refusal(const val& head) {
    const std::vector<char> bytes = Bytes_of(head);
    switch (Input_format_of(std::string_view(bytes.data(), bytes.size()))) {
        case InputFormat::Zip:
            return Batch_refusal_text(BatchRefusal::Workbook);
        case InputFormat::CompoundFile:
            return Batch_refusal_text(BatchRefusal::CompoundFile);
        case InputFormat::Binary:
            return Batch_refusal_text(BatchRefusal::Binary);
        case InputFormat::Text:
            break;
    }
    return {};
}

// Cuts a file's text into at most parts ranges of about equal size, told where each record after
// the header begins: a range ends before the first record that begins target bytes or more after
// its own start, the last at the end of the text.
class RangeCutter {
  public:
    RangeCutter(std::uint64_t headerEnd, std::uint64_t size, int parts)
        : start_(headerEnd),
          target_((size - headerEnd) / static_cast<std::uint64_t>(std::max(parts, 1)) + 1) {}

    void Record(std::uint64_t at, std::uint64_t line) {
        if (line_ == 0) {
            line_ = line;
        } else if (at - start_ >= target_) {
            Close(at);
            start_ = at;
            line_ = line;
        }
    }

    val Ranges(std::uint64_t headerEnd, std::uint64_t size) {
        if (line_ != 0) Close(size);
        val result = val::object();
        result.set("headerEnd", static_cast<double>(headerEnd));
        result.set("ranges", ranges_);
        return result;
    }

  private:
    void Close(std::uint64_t end) {
        val range = val::object();
        range.set("start", static_cast<double>(start_));
        range.set("end", static_cast<double>(end));
        range.set("line", static_cast<double>(line_));
        ranges_.call<void>("push", range);
    }

    std::uint64_t start_;
    std::uint64_t target_;
    std::uint64_t line_ = 0;  // of the range's first record; 0 before the first
    val ranges_ = val::array();
};

// Where the header record of a file's text (Batch_text's UTF-8) ends, read by the scorer's own
// reader; 0 when the text holds no record.
std::uint64_t Header_end(CsvReader& reader) {
    CsvRecord record;
    return reader.Next(record) ? reader.Bytes_read() : 0;
}

// The ranges of a file's text (Batch_text's UTF-8) after its header, which the scorer's own
// reader reads: find(reader, text, headerEnd, cutter) tells the cutter where the records after
// it begin.
template <typename Find>
val Ranges_of(const val& bytes, int parts, const Find& find) {
    try {
        std::vector<char> data = Bytes_of(bytes);
        BytesBuffer inBuffer(data);
        std::istream in(&inBuffer);
        CsvReader reader(in, CsvReader::DetectDelimiter, TextEncoding::Utf8);
        const std::uint64_t headerEnd = Header_end(reader);
        RangeCutter cutter(headerEnd, data.size(), parts);
        if (headerEnd != 0) {
            find(reader, std::string_view(data.data(), data.size()),
                 static_cast<std::size_t>(headerEnd), cutter);
        }
        return cutter.Ranges(headerEnd, data.size());
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// A CSV file's text (Batch_text's UTF-8) split at record boundaries into at most parts ranges of
// about equal size, as the scorer's own reader finds them (a quoted cell may hold line breaks):
// headerEnd, where the first record after the header begins, and per range its start and end
// offsets and the line it begins on. Each range, after the header's bytes, is an input of its own
// (Score_bytes). Where the reader cannot go on, the rest is one range, and its scoring says why.
val Batch_ranges(const val& bytes, int parts) {
    return Ranges_of(bytes, parts,
                     [](CsvReader& reader, std::string_view, std::size_t, RangeCutter& cutter) {
                         CsvRecord record;
                         std::uint64_t at = 0;
                         try {
                             for (;;) {
                                 at = reader.Bytes_read();
                                 if (!reader.Next(record)) break;
                                 cutter.Record(at, record.Line);
                             }
                         } catch (const std::exception&) {
                             // The scorer meets the same fault and says where: the record the
                             // reader stopped at (whose line it had taken) is in a range, the
                             // first record too.
                             cutter.Record(at, record.Line);
                         }
                     });
}

// Batch_ranges guessed in one quick pass, for the scorers to start on while the reader finds the
// true ranges: a record is taken to begin after each line break outside quotes, where quotes
// pair as they fall, and lines are counted as the reader counts them (CR LF, LF or a lone CR,
// inside quotes too). Equal to Batch_ranges on text whose quotes all open or close a quoted cell;
// the page compares the two and scores the true ranges when they differ.
val Batch_ranges_guess(const val& bytes, int parts) {
    return Ranges_of(
        bytes, parts,
        [](CsvReader&, std::string_view text, std::size_t headerEnd, RangeCutter& cutter) {
            const std::size_t end = text.size();
            std::size_t at = 0;
            std::uint64_t line = 1;
            // Past a line break: CR LF is one.
            const auto pastBreak = [&](char c) {
                ++line;
                if (c == '\r' && at < end && text[at] == '\n') ++at;
            };
            while (at < headerEnd) {
                const char c = text[at++];
                if (c == '\r' || c == '\n') pastBreak(c);
            }
            bool quoted = false;
            if (at < end) cutter.Record(at, line);
            while (at < end) {
                const char c = text[at++];
                if (c == '"') {
                    quoted = !quoted;
                } else if (c == '\r' || c == '\n') {
                    pastBreak(c);
                    if (!quoted && at < end) cutter.Record(at, line);
                }
            }
        });
}

// The words of the page's progress over a whole run: rows finished and bytes scored of the
// file's size after seconds, the time left from bytesPerSecond, the rate of late (the rate
// since the start counts the workers' start and the computations that come first). The time
// left waits until the run has lasted BatchEstimateSeconds and scored BatchEstimateShare of the
// file.
std::string Batch_progress_text(double rows, double bytesDone, double totalBytes, double seconds,
                                double bytesPerSecond) {
    ProgressValue value =
        Progress_value(static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(bytesDone),
                       static_cast<std::uint64_t>(totalBytes), seconds);
    if (seconds < BatchEstimateSeconds || totalBytes <= 0 ||
        bytesDone < BatchEstimateShare * totalBytes || !(bytesPerSecond > 0)) {
        value.SecondsLeft.reset();
        value.RowsPerSecond.reset();
    } else {
        value.SecondsLeft = std::max(0.0, totalBytes - bytesDone) / bytesPerSecond;
    }
    return Progress_text(value);
}

// What goes between two ranges' reports when both hold one: the rule the viewer draws between
// reports.
std::string Report_separator_line() { return Report_separator() + "\n"; }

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
    emscripten::function("saveOutcomeText", &norav::Save_outcome);
    emscripten::function("messageLines", &norav::Message_line_list);
    emscripten::function("methodDescription", &norav::Method_paragraphs);
    emscripten::function("computeWorksheet", &norav::Compute_worksheet);
    emscripten::function("profileTicks", &norav::Profile_ticks_value);
    emscripten::function("scoreCsv", &norav::Score_csv);
    emscripten::function("scoreCsvBytes", &norav::Score_bytes);
    emscripten::function("batchRefusal", &norav::Batch_refusal);
    emscripten::function("batchRanges", &norav::Batch_ranges);
    emscripten::function("batchRangesGuess", &norav::Batch_ranges_guess);
    emscripten::function("batchText", &norav::Batch_text);
    emscripten::function("batchEncodings", &norav::Batch_encodings);
    emscripten::function("batchSurvey", &norav::Batch_survey);
    emscripten::function("batchCompute", &norav::Batch_compute);
    emscripten::function("batchLearn", &norav::Batch_learn);
    emscripten::function("batchProgressText", &norav::Batch_progress_text);
    emscripten::function("batchCountsText", &norav::Batch_counts_text_of);
    emscripten::function("batchMoreRejectedText", &norav::Batch_more_text_of);
    emscripten::function("batchRejectedFileName", &norav::Batch_rejected_name);
    emscripten::function("batchRejectedHeader", &norav::Batch_rejected_header);
    emscripten::function("batchReportSeparator", &norav::Report_separator_line);
    emscripten::function("progressText", &norav::Progress_words);
    emscripten::function("selfTest", &norav::Self_test);
}
