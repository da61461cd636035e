// The engine as the browser page calls it: one field's check, a worksheet's Compute, and the
// batch scorer on a CSV file's bytes, whole or split into ranges of records for the page's
// workers (src/batch's range_split, shared_computations, range_scoring). This file only converts
// between JavaScript values and those functions; every entry point returns a plain JavaScript
// object and never lets a C++ exception reach the page.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "batch/decoded_text.hpp"
#include "batch/entry_table.hpp"
#include "batch/progress.hpp"
#include "batch/range_progress.hpp"
#include "batch/range_scoring.hpp"
#include "batch/range_split.hpp"
#include "batch/score_cell.hpp"
#include "batch/shared_computations.hpp"
#include "batch/text_view_buffer.hpp"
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
#include "tables/input_format.hpp"
#include "tables/text_decoder.hpp"
#include "tables/text_lines.hpp"
#include "version/program_version.hpp"

namespace norav {

// The table of whole-number entries as Encode_entry_table writes it, in the source file that the
// native tool writes.
extern const unsigned char PageEntryTable[];
extern const std::size_t PageEntryTableSize;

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

// A count from the page (a whole number of rows or bytes).
std::uint64_t Count_of(double value) { return value > 0 ? static_cast<std::uint64_t>(value) : 0; }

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
    texts.set("batchMissing", std::string(BatchMissingCaption));
    texts.set("batchMissingHint", Batch_missing_hint(CellRules::Default_missing_texts()));
    texts.set("batchSkip", std::string(BatchSkipCaption));
    texts.set("batchSkipHint", std::string(BatchSkipHint));
    texts.set("batchCarry", std::string(BatchCarryCaption));
    texts.set("batchCarryHint", std::string(BatchCarryHint));
    texts.set("batchVisits", std::string(BatchVisitsCaption));
    texts.set("batchIdColumn", std::string(BatchIdColumnCaption));
    texts.set("batchIdColumnHint", std::string(BatchIdColumnHint));
    texts.set("batchVisitColumn", std::string(BatchVisitColumnCaption));
    texts.set("batchVisitColumnHint", std::string(BatchVisitColumnHint));
    texts.set("batchTestVisit", std::string(BatchTestVisitCaption));
    texts.set("batchTestVisitHint", std::string(BatchTestVisitHint));
    texts.set("batchRetestVisits", std::string(BatchRetestVisitsCaption));
    texts.set("batchRetestVisitsHint", std::string(BatchRetestVisitsHint));
    texts.set("batchReportId", std::string(BatchReportIdCaption));
    texts.set("batchReportIdNote", std::string(BatchReportIdNote));
    texts.set("batchLongFormat", std::string(BatchLongFormatCaption));
    texts.set("batchWholeNote", std::string(BatchWholeNote));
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
    // The first bytes the engine looks at to tell text from a binary file.
    texts.set("batchHeadBytes", static_cast<double>(InputHeadBytes));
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
    return Batch_counts_text(Count_of(rowsRead), Count_of(rejected));
}
std::string Batch_more_text_of(double more) { return Batch_more_rejected_text(Count_of(more)); }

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
        row.set("missingText", r.MissingText);
        row.set("outsideLimits", r.OutsideLimits);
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
    texts.set("legendTscoreArrow", std::string(data.Texts.LegendTscoreArrow));
    texts.set("legendLimitArrow", std::string(data.Texts.LegendLimitArrow));
    val profile = val::object();
    profile.set("tscoreArrowShown", data.TscoreArrowShown);
    profile.set("limitArrowShown", data.LimitArrowShown);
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

// The bytes of a Uint8Array, copied once into the engine's memory.
std::vector<char> Bytes_of(const val& bytes) {
    std::vector<char> data(bytes["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(data.size(), reinterpret_cast<unsigned char*>(data.data())))
        .call<void>("set", bytes);
    return data;
}

std::string_view View_of(const std::vector<char>& data) {
    return std::string_view(data.data(), data.size());
}

// A view of the engine's memory as a Uint8Array, valid only while the call lasts.
val Memory_view(std::string_view bytes) {
    return val(emscripten::typed_memory_view(bytes.size(),
                                             reinterpret_cast<const unsigned char*>(bytes.data())));
}

// A copy of bytes as a Uint8Array of its own, outside the engine's memory.
val Uint8_array(std::string_view bytes) {
    return val::global("Uint8Array").new_(Memory_view(bytes));
}

// How this worker reads files, as the page's controls last set it (Batch_reading): the same for
// the split, the surveys and the scoring of every range of a run.
RangeReading& Reading() {
    static RangeReading reading;
    return reading;
}

// Sets how files are read from the texts of the page's controls: Title lines to skip,
// Missing-value codes and Columns to keep as data. Empty, or why the texts cannot be used.
std::string Batch_reading(const std::string& skip, const std::string& missing,
                          const std::string& carry) {
    const std::optional<std::uint64_t> lines = Batch_skip_lines(skip, MaxSkip);
    if (!lines) return Batch_skip_refusal(MaxSkip);
    RangeReading& reading = Reading();
    reading.Skip = *lines;
    reading.MissingTexts = CellRules::Default_missing_texts();
    for (std::string& code : Batch_list_entries(missing)) {
        reading.MissingTexts.push_back(std::move(code));
    }
    reading.Carry = Batch_list_entries(carry);
    return {};
}

// Sets the file's ids and visits from the texts of the page's controls: Id column, Visit column,
// Test visit, Retest visits and Put the id in each report. Empty, or why the texts cannot be
// used.
std::string Batch_visits(const std::string& idColumn, const std::string& visitColumn,
                         const std::string& testVisit, const std::string& retestVisits,
                         bool reportId) {
    // A name without the blanks around it, as the scorer compares ids and visits.
    const auto trimmed = [](const std::string& text) {
        const auto first = text.find_first_not_of(" \t");
        return first == std::string::npos
                   ? std::string()
                   : text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    };
    std::vector<std::string> retests = Batch_list_entries(retestVisits);
    std::string visit = trimmed(visitColumn);
    std::string test = trimmed(testVisit);
    if (auto refusal = Batch_visits_refusal(visit, test, retests)) return *refusal;
    RangeReading& reading = Reading();
    reading.IdColumn = trimmed(idColumn);
    reading.VisitColumn = std::move(visit);
    reading.TestVisit = std::move(test);
    reading.RetestVisits = std::move(retests);
    reading.ReportId = reportId;
    return {};
}

// Whether the controls pair rows by visit, which is done in the whole file only: the page then
// scores the file whole, on one worker.
bool Batch_pairs_visits() { return !Reading().VisitColumn.empty(); }

// A file's bytes as the page hands them over, read a piece at a time: a Uint8Array, or a
// function (offset, length) giving the bytes there (fewer at the end, none past it), as a worker
// reads a File, with their count as its size. They are never copied whole into the engine's
// memory.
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

// The number of bytes of a source as SourceBuffer reads it.
std::uint64_t Source_size(const val& source) {
    return Count_of(
        source[source.typeOf().as<std::string>() == "function" ? "size" : "length"].as<double>());
}

val Split_object(const RangeSplit& split) {
    val ranges = val::array();
    for (const RecordRange& range : split.Ranges) {
        val object = val::object();
        object.set("start", static_cast<double>(range.Start));
        object.set("end", static_cast<double>(range.End));
        object.set("line", static_cast<double>(range.Line));
        ranges.call<void>("push", object);
    }
    val result = val::object();
    result.set("headerEnd", static_cast<double>(split.HeaderEnd));
    result.set("ranges", ranges);
    return result;
}

// A text as the page gives it: a Uint8Array of UTF-8, copied in, or a function that reads it as
// SourceBuffer takes it, read a piece at a time.
class GivenText {
  public:
    explicit GivenText(const val& bytes)
        : bytes_(bytes), reader_(bytes.typeOf().as<std::string>() == "function") {
        if (!reader_) copy_ = Bytes_of(bytes);
    }
    TextSource Source() const {
        if (reader_) return [this]() { return std::make_unique<SourceBuffer>(bytes_); };
        return [this]() { return std::make_unique<TextViewBuffer>(View_of(copy_)); };
    }
    std::uint64_t Size() const { return reader_ ? Source_size(bytes_) : copy_.size(); }

  private:
    val bytes_;
    bool reader_;
    std::vector<char> copy_;
};

// A CSV file's text (Batch_text's UTF-8 as GivenText takes it) split at record
// boundaries into at most parts ranges (Split_at_records): headerEnd and per range its start,
// end and first line.
val Batch_ranges(const val& bytes, int parts) {
    try {
        const GivenText text(bytes);
        return Split_object(Split_at_records(text.Source(), text.Size(), parts, Reading().Skip));
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// The same guessed in one quick pass (Guess_split_at_records).
val Batch_ranges_guess(const val& bytes, int parts) {
    try {
        const GivenText text(bytes);
        return Split_object(
            Guess_split_at_records(text.Source(), text.Size(), parts, Reading().Skip));
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// The limits of the whole-number entries, as the native build computed them.
const EntryTable& Page_entry_table() {
    static const std::vector<std::int32_t> values =
        Decode_entry_table(std::span(PageEntryTable, PageEntryTableSize));
    static const EntryTable table(values);
    return table;
}

// The statistics this worker knows, kept from one run to the next (SharedComputations), with
// the limits of the whole-number entries taken from the table.
SharedComputations& Known_computations() {
    static SharedComputations known(
        Computer_with_table(Page_entry_table(), Measure_computer_with_scratch()));
    return known;
}

// A sink of a run's progress values for onProgress, when it is a function.
RangeProgress::ProgressSink Progress_sink(const val& onProgress) {
    if (onProgress.typeOf().as<std::string>() != "function") return {};
    return [&onProgress](const ProgressValue& value, bool done) {
        onProgress(Progress_object(value, done));
    };
}

// The triples a header and range of records (Batch_text's UTF-8, a source as SourceBuffer reads
// it) need that the table does not hold, without computing any
// (Survey_computations): a Float64Array of measure, test and retest in turn. Progress values go
// to onProgress when it is a function.
val Batch_survey(const val& source, double firstLine, const val& onProgress) {
    try {
        SourceBuffer buffer(source);
        std::istream in(&buffer);
        const std::vector<double> needed =
            Survey_computations(in, Count_of(firstLine), Reading(), Progress_sink(onProgress));
        const std::vector<double> triples = Triples_not_in(Page_entry_table(), needed);
        return val::global("Float64Array")
            .new_(emscripten::typed_memory_view(triples.size(), triples.data()));
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// Computes the triples (a Float64Array as Batch_survey gives) that this worker does not know
// yet: their statistics as bytes for the other workers (Batch_learn), and the numerical
// routines' warnings meanwhile. onComputed, when a function, is told how many are done after
// each.
val Batch_compute(const val& list, const val& onComputed) {
    try {
        std::vector<double> triples(list["length"].as<std::size_t>());
        val(emscripten::typed_memory_view(triples.size(), triples.data())).call<void>("set", list);
        const CollectedWarnings warnings;
        std::function<void(std::size_t)> counted;
        if (onComputed.typeOf().as<std::string>() == "function") {
            counted = [&onComputed](std::size_t done) { onComputed(static_cast<double>(done)); };
        }
        const std::string bytes = Known_computations().Computed_bytes(triples, counted);
        std::vector<std::string> lines;
        for (const std::string& w : warnings.Messages()) {
            lines.push_back("warning: " + Join_message_lines(w));
        }
        val result = val::object();
        result.set("ok", true);
        result.set("bytes", Uint8_array(bytes));
        result.set("warnings", Strings(lines));
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// Takes the statistics that another worker computed (Batch_compute's bytes).
std::string Batch_learn(const val& bytes) {
    try {
        Known_computations().Learn(View_of(Bytes_of(bytes)));
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The batch scorer on a CSV file's text (Batch_text's UTF-8, as SourceBuffer reads it) with the
// statistics this worker knows (Score_range). format is "csv" or "report"; firstLine is the line a
// range begins on, else 0; the output's first skipBytes bytes are left out. The output goes to
// onOutput in pieces (Uint8Array views of the engine's memory, valid only during the call);
// progress values to onProgress when it is a function. safeCells is the scorer's --safe-cells.
val Score_bytes(const val& bytes, const std::string& format, bool safeCells, double firstLine,
                double skipBytes, const val& onProgress, const val& onOutput) {
    try {
        SourceBuffer buffer(bytes);
        std::istream in(&buffer);
        RangeRun run;
        run.Format = format == "report" ? OutputFormat::Report : OutputFormat::Csv;
        run.Long = format == "long";
        run.SafeCells = safeCells;
        run.FirstLine = Count_of(firstLine);
        run.SkipBytes = Count_of(skipBytes);
        run.Words = Page_remedy;
        run.Reading = Reading();
        RangeProgress progress(Progress_sink(onProgress));
        // A range's ids go to the tally of the whole file's (Batch_id_tally).
        progress.Keep_ids(run.FirstLine != 0);
        const int status =
            Score_range(in, Source_size(bytes), run, Known_computations().Computer(), progress,
                        [&onOutput](std::string_view piece) { onOutput(Memory_view(piece)); });
        val listed = val::array();
        for (const ListedRejection& rejection : progress.Listed()) {
            val row = val::object();
            row.set("line", static_cast<double>(rejection.Line));
            row.set("id", rejection.Id);
            row.set("column", rejection.Column);
            row.set("message", rejection.Message);
            listed.call<void>("push", row);
        }
        val result = val::object();
        result.set("ok", true);
        result.set("status", status);
        result.set("rows", static_cast<double>(progress.Rows()));
        result.set("rejectedCount", static_cast<double>(progress.Rejected_count()));
        result.set("rejected", listed);
        result.set("rejectedCsv", progress.Rejected_csv());
        result.set("messages", Strings(progress.Lines()));
        result.set("longForm", progress.Long_form());
        result.set("idsRepeated", static_cast<double>(progress.Ids_repeated()));
        result.set("idsFirst", Strings(progress.First_repeated()));
        result.set("idsEmpty", static_cast<double>(progress.Ids_empty()));
        result.set("ids", Uint8_array(progress.Counted_ids()));
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// The decoded text handed to the page in pieces of about ChunkBytes (Uint8Arrays outside the
// engine's memory, which the page keeps where the browser keeps a Blob): the engine holds one
// piece at a time.
class DecodedChunks {
  public:
    static constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

    explicit DecodedChunks(val onChunk) : onChunk_(std::move(onChunk)) {}

    void Append(std::string_view piece) {
        if (piece_.size() >= ChunkBytes) Flush();
        if (piece_.empty()) piece_.reserve(ChunkBytes + piece.size());
        piece_.append(piece);
        size_ += piece.size();
    }

    // Hands the piece in hand on.
    void Flush() {
        if (piece_.empty()) return;
        onChunk_(Uint8_array(piece_));
        piece_.clear();
    }

    std::uint64_t Size() const { return size_; }

  private:
    val onChunk_;
    std::string piece_;
    std::uint64_t size_ = 0;
};

// A CSV file's bytes (a source as SourceBuffer reads it) as UTF-8 in the encoding that the
// scorer's --encoding names ("" detects), for the page to split and score (Decode_for_ranges):
// the text goes to onChunk in pieces; ok and the text's size, or the scorer's message.
val Batch_text(const val& source, const std::string& encodingName, const val& onChunk) {
    try {
        const std::optional<TextEncoding> encoding =
            encodingName.empty() ? TextEncoding::Detect : Text_encoding_named(encodingName);
        if (!encoding) {
            return Failure("unknown encoding '" + encodingName + "' (use " +
                           std::string(TextEncodingNames) + ")");
        }
        DecodedChunks text(onChunk);
        const auto refusal = Decode_for_ranges(
            [&source]() { return std::make_unique<SourceBuffer>(source); }, *encoding,
            [&text](std::string_view piece) { text.Append(piece); }, Page_remedy);
        if (refusal) return Failure(*refusal);
        text.Flush();
        val result = val::object();
        result.set("ok", true);
        result.set("size", static_cast<double>(text.Size()));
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
    const std::string_view text(bytes.data(), bytes.size());
    switch (Input_format_of(text)) {
        case InputFormat::Zip:
            return Batch_refusal_text(BatchRefusal::Workbook);
        case InputFormat::CompoundFile:
            return Batch_refusal_text(BatchRefusal::CompoundFile);
        case InputFormat::Binary:
            return Batch_refusal_text(BatchRefusal::Binary, Binary_kind_of(text));
        case InputFormat::Text:
            break;
    }
    return {};
}

// The tally of a file's ids from its ranges' runs (the Uint8Arrays of Score_bytes's ids, in the
// ranges' order), as one run on the whole file counts them: repeated, idsFirst and empty.
val Batch_id_tally(const val& parts) {
    try {
        std::vector<std::vector<char>> held;
        const auto count = parts["length"].as<std::size_t>();
        for (std::size_t i = 0; i < count; ++i) held.push_back(Bytes_of(parts[i]));
        std::vector<std::string_view> views;
        for (const std::vector<char>& bytes : held) views.push_back(View_of(bytes));
        const IdTally tally = Tally_of_ranges(views);
        val result = val::object();
        result.set("idsRepeated", static_cast<double>(tally.Repeated()));
        result.set("idsFirst", Strings(tally.First_repeated()));
        result.set("idsEmpty", static_cast<double>(tally.Empty()));
        return result;
    } catch (const std::exception& e) {
        return Failure(e.what());
    }
}

// What the run's summary says of its ids (Batch_ids_text), each id shown as the list of
// rejected rows shows one.
std::string Batch_ids_text_of(double repeated, const val& firstRepeated, double empty) {
    std::vector<std::string> shown;
    const auto count = firstRepeated["length"].as<std::size_t>();
    for (std::size_t i = 0; i < count; ++i) {
        shown.push_back(Escape_controls(Utf8_prefix(firstRepeated[i].as<std::string>(), 40)));
    }
    return Batch_ids_text(Count_of(repeated), shown, Count_of(empty));
}

// The words of a phase's progress before the scoring ("reading", "surveying" or "computing"):
// Phase_progress_text.
std::string Batch_phase_text(const std::string& phase, double rows, double done, double total,
                             double seconds, double perSecond) {
    static const std::pair<std::string_view, PagePhase> phases[] = {
        {"reading", PagePhase::Reading},
        {"surveying", PagePhase::Surveying},
        {"computing", PagePhase::Computing},
    };
    for (const auto& [name, value] : phases) {
        if (name == phase) {
            return Phase_progress_text(value, Count_of(rows), Count_of(done), Count_of(total),
                                       seconds, perSecond);
        }
    }
    return {};
}

// The words of the page's progress over a whole run (Ranges_progress_text).
std::string Batch_progress_text(double rows, double bytesDone, double totalBytes, double seconds,
                                double bytesPerSecond) {
    return Ranges_progress_text(Count_of(rows), Count_of(bytesDone), Count_of(totalBytes), seconds,
                                bytesPerSecond);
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
    emscripten::function("batchStatusText", &norav::Batch_status);
    emscripten::function("batchResultFileName", &norav::Batch_file_name);
    emscripten::function("notesLines", &norav::Notes_lines);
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
    emscripten::function("scoreCsvBytes", &norav::Score_bytes);
    emscripten::function("batchRefusal", &norav::Batch_refusal);
    emscripten::function("batchRanges", &norav::Batch_ranges);
    emscripten::function("batchRangesGuess", &norav::Batch_ranges_guess);
    emscripten::function("batchText", &norav::Batch_text);
    emscripten::function("batchEncodings", &norav::Batch_encodings);
    emscripten::function("batchReading", &norav::Batch_reading);
    emscripten::function("batchVisits", &norav::Batch_visits);
    emscripten::function("batchPairsVisits", &norav::Batch_pairs_visits);
    emscripten::function("batchIdTally", &norav::Batch_id_tally);
    emscripten::function("batchIdsText", &norav::Batch_ids_text_of);
    emscripten::function("batchSurvey", &norav::Batch_survey);
    emscripten::function("batchCompute", &norav::Batch_compute);
    emscripten::function("batchLearn", &norav::Batch_learn);
    emscripten::function("batchProgressText", &norav::Batch_progress_text);
    emscripten::function("batchPhaseText", &norav::Batch_phase_text);
    emscripten::function("batchCountsText", &norav::Batch_counts_text_of);
    emscripten::function("batchMoreRejectedText", &norav::Batch_more_text_of);
    emscripten::function("batchRejectedFileName", &norav::Batch_rejected_name);
    emscripten::function("batchRejectedHeader", &norav::Batch_rejected_header);
    emscripten::function("batchReportSeparator", &norav::Report_separator_line);
    emscripten::function("selfTest", &norav::Self_test);
}
