#include "batch/batch_scorer.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "batch/batch_reader.hpp"
#include "batch/id_tally.hpp"
#include "batch/long_form_input.hpp"
#include "batch/make_row_sink.hpp"
#include "batch/ordered_pipeline.hpp"
#include "batch/parallel_csv_input.hpp"
#include "batch/report_assembly.hpp"
#include "batch/row_scorer.hpp"
#include "batch/row_sink.hpp"
#include "batch/visit_pairing.hpp"
#include "batch/xlsx_book.hpp"
#include "checks/notes_limit.hpp"
#include "tables/csv_reader.hpp"
#include "tables/input_format.hpp"
#include "tables/text_lines.hpp"
#include "tables/with_reason.hpp"

namespace norav {

namespace {

// The reader waits while the batches in flight hold BytesInFlight (their rows' bytes until
// scored, then their output's): memory follows the bytes, not the count of rows.
constexpr std::size_t BytesInFlight = std::size_t{16} << 20;

const std::string NotesCutNote = "the notes were cut to the " + std::to_string(NotesMaxLength) +
                                 " characters the worksheet takes (a line break counts two)";

// A diagnostic about no one row.
Diagnostic Diagnostic_of(DiagnosticKind kind, std::string text, Remedy remedy = {}) {
    Diagnostic diagnostic;
    diagnostic.Kind = kind;
    diagnostic.Text = std::move(text);
    diagnostic.Suggested = std::move(remedy);
    return diagnostic;
}

// Reads the header, after the lines to skip; why it cannot be used. A long form's header comes
// back as it was read, for its lines to be gathered into rows.
std::variant<InputColumns, Diagnostic, CsvRecord> Read_header(RecordSource& source,
                                                              const BatchOptions& options,
                                                              std::uint64_t& headerLine) {
    CsvRecord header;
    if (options.Skip > 0) source.Skip(options.Skip);
    if (!source.Next(header)) {
        if (options.Skip > 0) {
            return Diagnostic_of(DiagnosticKind::NoHeader,
                                 "the input has no header row after the " +
                                     std::to_string(options.Skip) + " lines skipped",
                                 {RemedyKind::SkippedAll, std::to_string(options.Skip)});
        }
        return Diagnostic_of(DiagnosticKind::NoHeader, "the input is empty: it has no header row");
    }
    headerLine = header.Line;
    // A file given by name is recognised before reading; this is what comes through a pipe: the
    // header line as it was read, its cells joined again.
    if (!header.Fields.empty()) {
        std::string head;
        for (std::size_t i = 0; i < header.Fields.size() && head.size() < InputHeadBytes; ++i) {
            if (i > 0) head += ',';
            head += header.Fields[i];
        }
        switch (Input_format_of(head)) {
            case InputFormat::Zip:
                return Diagnostic_of(
                    DiagnosticKind::BadHeader,
                    "the input is a workbook or another zip file, which norav-score reads only "
                    "from a file given by its name, not from standard input");
            case InputFormat::CompoundFile:
                return Diagnostic_of(DiagnosticKind::BadHeader, Compound_file_message("the input"));
            case InputFormat::Binary:
                return Diagnostic_of(DiagnosticKind::BadHeader,
                                     Binary_file_message("the input", Binary_kind_of(head)));
            case InputFormat::Text:
                break;
        }
    }
    if (!header.Error.empty()) {
        return Diagnostic_of(DiagnosticKind::BadHeader, "malformed header: " + header.Error);
    }
    if (header.Blank) return Diagnostic_of(DiagnosticKind::BadHeader, "the header row is empty");
    if (Is_long_form_header(header.Fields, options.Columns.IdColumn)) return header;
    CellRules rules;
    rules.MissingTexts = options.MissingTexts;
    // Where cells are split at semicolons, a comma is the decimal separator.
    rules.DecimalComma = options.DecimalComma || source.Delimiter() == ';';
    try {
        HeaderRules headerRules = options.Columns;
        headerRules.AllowNoScoreColumn = true;  // the first rows may tell why: Run says it
        headerRules.Words = options.Words;
        return InputColumns(header.Fields, std::move(rules), headerRules);
    } catch (const HeaderError& e) {
        return Diagnostic_of(e.Suggested().Kind == RemedyKind::KeepColumn
                                 ? DiagnosticKind::NearMissColumn
                                 : DiagnosticKind::BadHeader,
                             e.what(), e.Suggested());
    }
}

// What a failed read tells: the reader's message, its remedy apart.
Diagnostic Failure_diagnostic(const std::exception& error) {
    Diagnostic diagnostic;
    diagnostic.Text = error.what();
    if (const auto* input = dynamic_cast<const InputError*>(&error)) {
        diagnostic.Kind = input->Suggested().Kind == RemedyKind::Encoding
                              ? DiagnosticKind::EncodingError
                              : DiagnosticKind::InputError;
        diagnostic.Suggested = input->Suggested();
    } else {
        diagnostic.Kind = DiagnosticKind::ReadError;
        if (const auto* failed = dynamic_cast<const ReadError*>(&error)) {
            diagnostic.Text = With_reason(diagnostic.Text, failed->Reason());
        }
    }
    return diagnostic;
}

// Tells progress of a diagnostic as data, then as the line in the front end's words: a note of
// the kind given, else a line that every front end shows.
void Tell(Progress& progress, const RemedyWording& words, const Diagnostic& diagnostic,
          std::optional<NoteKind> note = std::nullopt) {
    progress.Diagnose(diagnostic);
    const std::string line = Diagnostic_line(diagnostic, words);
    if (note) {
        progress.Print_note(*note, line);
    } else {
        progress.Print_line(line);
    }
}

// The columns of the header (or the long form's header), or nothing once progress has been told
// why there are none.
std::optional<std::variant<InputColumns, CsvRecord>> Columns(RecordSource& source,
                                                             const BatchOptions& options,
                                                             Progress& progress,
                                                             std::uint64_t& headerLine) {
    try {
        auto header = Read_header(source, options, headerLine);
        if (const auto* diagnostic = std::get_if<Diagnostic>(&header)) {
            Tell(progress, options.Words, *diagnostic);
            return std::nullopt;
        }
        if (auto* longForm = std::get_if<CsvRecord>(&header)) return std::move(*longForm);
        return std::move(std::get<InputColumns>(header));
    } catch (const std::exception& e) {
        Tell(progress, options.Words, Failure_diagnostic(e));
    }
    return std::nullopt;
}

// The rows to score and their columns: the input's own, or made from a table with a row per
// visit or from the long form.
struct ShapedInput {
    RecordSource* Source = nullptr;
    std::unique_ptr<RecordSource> Made;  // Source, when the rows are made
    std::optional<InputColumns> Columns;
    bool LongForm = false;
    std::uint64_t HeaderLine = 1;
};

// Nothing once progress has been told why the input cannot be scored.
std::optional<ShapedInput> Shaped_input(RecordSource& given, const BatchOptions& options,
                                        Progress& progress) {
    ShapedInput input;
    input.Source = &given;
    // A person's rows, or a row's lines, may lie in two ranges of a file split between workers.
    const bool range = options.RangeFirstLine != 0;
    if (!options.VisitColumn.empty()) {
        if (range) {
            Tell(
                progress, options.Words,
                Diagnostic_of(DiagnosticKind::VisitPairing,
                              "rows are paired by visit in the whole table, not in a range of it"));
            return std::nullopt;
        }
        try {
            auto paired = Pair_visits(given, options);
            if (const auto* refused = std::get_if<Diagnostic>(&paired)) {
                Tell(progress, options.Words, *refused);
                return std::nullopt;
            }
            auto& visits = std::get<PairedVisits>(paired);
            input.Made = std::move(visits.Rows);
            input.Source = input.Made.get();
            if (!visits.Told.Text.empty()) {
                Tell(progress, {}, visits.Told, NoteKind::InputShape);
            }
        } catch (const std::exception& e) {
            Tell(progress, options.Words, Failure_diagnostic(e));
            return std::nullopt;
        }
    }
    auto header = Columns(*input.Source, options, progress, input.HeaderLine);
    if (!header) return std::nullopt;
    if (auto* longHeader = std::get_if<CsvRecord>(&*header)) {
        if (range) {
            Tell(progress, options.Words,
                 Diagnostic_of(DiagnosticKind::InputError,
                               "the long form is read back from the whole table, not from a "
                               "range of it"));
            return std::nullopt;
        }
        input.Made =
            std::make_unique<LongFormSource>(*longHeader, *input.Source, options.Columns.IdColumn);
        input.Source = input.Made.get();
        input.LongForm = true;
        header = Columns(*input.Source, options, progress, input.HeaderLine);
        if (!header) return std::nullopt;
        Tell(progress, {},
             Diagnostic_of(DiagnosticKind::LongFormRead,
                           "the input is the long form, a line per row and measure: its lines "
                           "are scored as the rows they came from, and written in the long form"),
             NoteKind::InputShape);
    }
    input.Columns = std::move(std::get<InputColumns>(*header));
    return input;
}

std::string Fields(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

struct HeaderProblem {
    Diagnostic Told;
    bool Stops = true;  // nothing is scored
};

// A header that the first rows do not fit is most often no header at all: a title above the
// column names, which the scorer would take as its header, rejecting every row for its count of
// fields (or, with as many fields, scoring none). Said once, with the line to start from, when
// every one of the first rows has more fields than the header, or when the header names no score
// column and one of those rows does; the run stops unless the header names score columns (then
// it is the header, and the rows are rejected as they would be).
std::optional<HeaderProblem> Header_problem(const InputColumns& columns, std::uint64_t headerLine,
                                            const InputBatch& first) {
    constexpr std::size_t Looked = 10;
    const bool namesNone = !columns.Has_score_columns();
    bool allLonger = true;
    std::size_t fewest = 0;
    std::size_t most = 0;
    std::size_t seen = 0;
    std::uint64_t namesLine = 0;
    for (const InputRow& row : first.Rows) {
        if (seen == Looked) break;
        ++seen;
        const std::size_t count = row.Cells.size();
        allLonger = allLonger && count > columns.Count();
        fewest = seen == 1 ? count : std::min(fewest, count);
        most = std::max(most, count);
        if (namesLine == 0 && Holds_score_columns(row.Cells)) namesLine = row.Line;
    }
    if (seen == 0 || !(allLonger || (namesNone && namesLine != 0))) return std::nullopt;
    std::string text = "the header (line " + std::to_string(headerLine) + ", \"" +
                       Escape_line_breaks(Utf8_prefix(columns.Header_text(0), 40)) +
                       (columns.Header_text(0).size() > 40 ? "...\"" : "\"");
    if (allLonger) {
        text += ") has " + Fields(columns.Count()) + " but the " +
                (seen == 1 ? std::string("row") : std::to_string(seen) + " rows") + " after it " +
                (seen == 1 ? "has " : "have ") +
                (fewest == most ? std::to_string(most)
                                : std::to_string(fewest) + " to " + std::to_string(most));
    } else {
        text += ") names no score column";
    }
    if (!namesNone && namesLine == 0) {
        return HeaderProblem{
            Diagnostic_of(DiagnosticKind::HeaderOutgrown,
                          text + ": each row with more fields than the header is rejected; "
                                 "the header must name every column"),
            false};
    }
    text += ": it is not the row of column names";
    if (namesLine != 0) {
        return HeaderProblem{Diagnostic_of(DiagnosticKind::TitleAboveHeader,
                                           text + "; they are on line " + std::to_string(namesLine),
                                           {RemedyKind::SkipLines, std::to_string(namesLine - 1)})};
    }
    return HeaderProblem{
        Diagnostic_of(DiagnosticKind::TitleAboveHeader, text, {RemedyKind::SkipOrDelimiter, {}})};
}

// What stops a run for its poll: the poll's own exception is thrown again once the run is left.
struct PollStopped {};

Diagnostic Carried_columns(const InputColumns& columns) {
    Diagnostic diagnostic;
    diagnostic.Kind = DiagnosticKind::CarriedColumns;
    diagnostic.Text = "carried through unchanged: ";
    for (std::size_t i = 0; i < columns.Carried().size(); ++i) {
        if (i > 0) diagnostic.Text += ", ";
        diagnostic.Text +=
            "\"" + Join_message_lines(columns.Header_text(columns.Carried()[i])) + "\"";
    }
    return diagnostic;
}

// Where a row's message belongs: "line 4, id P2, " and the message; the id is left out when the
// row has none.
std::string Located(const ScoredRow& row, const std::string& message) {
    std::string text = "line " + std::to_string(row.Line);
    if (!row.Id.empty()) text += ", id " + Escape_line_breaks(row.Id);
    return text + ", " + message;
}

// What a row tells on standard error: why it was rejected, in every format (a rejection in the
// output is easily missed among thousands of rows), and that its notes were cut, where the output
// shows them.
void Tell_row(const ScoredRow& row, const SinkNeeds& needs, Progress& progress) {
    if (!row.Accepted) {
        const std::string_view message(row.Message);
        const std::string_view why =
            row.Column.empty() ? message : message.substr(row.Column.size() + 2);
        progress.Row_rejected(row.Line, row.Id, row.Column, why);
        Diagnostic diagnostic;
        diagnostic.Kind = row.Suggested.Kind == RemedyKind::MissingCode
                              ? DiagnosticKind::MissingCodeCell
                          : row.Column.empty() ? DiagnosticKind::RowRejected
                                               : DiagnosticKind::RefusedCell;
        diagnostic.Line = row.Line;
        diagnostic.Id = row.Id;
        diagnostic.Column = row.Column;
        diagnostic.Suggested = row.Suggested;
        if (row.Suggested.Kind == RemedyKind::MissingCode) diagnostic.Cell = row.Suggested.Value;
        // The row's message holds its remedy in the run's words already.
        diagnostic.Text = Located(row, row.Message);
        progress.Diagnose(diagnostic);
        // A front end that lists the rejected rows itself is not told them again as lines.
        if (!progress.Lists_rejections()) {
            progress.Print_note(
                needs.ShowsRejections ? NoteKind::RowRejectedShown : NoteKind::RowRejected,
                diagnostic.Text);
        }
    } else if (row.NotesCut) {
        Diagnostic diagnostic;
        diagnostic.Kind = DiagnosticKind::NotesCut;
        diagnostic.Line = row.Line;
        diagnostic.Id = row.Id;
        diagnostic.Text = Located(row, NotesCutNote);
        Tell(progress, {}, diagnostic, NoteKind::NotesCut);
    }
}

void Count(const ScoredRow& row, RowCounts& counts) {
    ++counts.Read;
    if (!row.Accepted) {
        ++counts.Rejected;
        return;
    }
    for (int k = 1; k <= MeasureCount; ++k) {
        if (row.Computed[k] == nullptr) ++counts.MissingMeasures;
    }
}

double Steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool Workbooks_supported() { return XlsxBook::Supported; }

BatchScorer::BatchScorer(BatchOptions options, MeasureComputer compute, SecondsClock clock)
    : options_(std::move(options)),
      compute_(std::move(compute)),
      clock_(clock ? std::move(clock) : SecondsClock(Steady_seconds)) {}

int BatchScorer::Run(std::istream& in, std::ostream& out, Progress& progress) {
    CsvReader reader(in, options_.Delimiter, options_.Encoding);
    if (options_.RangeFirstLine != 0) reader.Number_after_first_from(options_.RangeFirstLine);
    return Run(reader, out, progress);
}

int BatchScorer::Run(RecordSource& source, std::ostream& out, Progress& progress) {
    std::unique_ptr<RowSink> sink;
    return Run_into(source,
                    [&](const BatchOptions& options) {
                        sink = Make_row_sink(options, out, progress);
                        return sink.get();
                    },
                    progress, {});
}

int BatchScorer::Run(RecordSource& source, RowSink& sink, Progress& progress,
                     const std::function<void()>& poll) {
    return Run(
        source, [&](const BatchOptions&) { return &sink; }, progress, poll);
}

int BatchScorer::Run(RecordSource& source, const SinkMaker& makeSink, Progress& progress,
                     const std::function<void()>& poll) {
    std::exception_ptr pollFailure;
    const auto stopping = [&] {
        try {
            poll();
        } catch (...) {
            pollFailure = std::current_exception();
            throw PollStopped{};
        }
    };
    try {
        return Run_into(source, makeSink, progress,
                        poll ? std::function<void()>(stopping) : std::function<void()>());
    } catch (const PollStopped&) {
        std::rethrow_exception(pollFailure);
    }
}

int BatchScorer::Run_into(RecordSource& given, const SinkMaker& makeSink, Progress& progress,
                          const std::function<void()>& poll) {
    const double start = clock_();
    std::uint64_t rowsDone = 0;
    std::uint64_t bytesRead = 0;
    const auto now = [&] {
        return Progress_value(rowsDone, bytesRead, options_.InputBytes, clock_() - start);
    };

    std::optional<ShapedInput> shaped = Shaped_input(given, options_, progress);
    if (!shaped) return ExitFailure;
    RecordSource& source = *shaped->Source;
    const std::optional<InputColumns>& columns = shaped->Columns;
    const std::uint64_t headerLine = shaped->HeaderLine;
    // The long form's own results are what the note of its reading says.
    if (!columns->Earlier_results().empty() && !shaped->LongForm) {
        Tell(progress, {},
             Diagnostic_of(DiagnosticKind::EarlierResults, Earlier_results_message(*columns)),
             NoteKind::EarlierResults);
    }
    // The first rows are read before anything is written, so that a header they do not fit
    // stops the run with nothing written.
    BatchReader reader(source, columns->Count());
    std::optional<InputBatch> first;
    try {
        first = reader.Next();
    } catch (const std::exception& e) {
        progress.Finish(now());
        Tell(progress, options_.Words, Failure_diagnostic(e));
        return ExitFailure;
    }
    // The header is held against the file's first rows, which a later range does not hold.
    const std::optional<HeaderProblem> problem = first && !source.Later_range()
                                                     ? Header_problem(*columns, headerLine, *first)
                                                     : std::nullopt;
    if (problem && problem->Stops) {
        Tell(progress, options_.Words, problem->Told);
        return ExitFailure;
    }
    if (!columns->Has_score_columns()) {
        Tell(progress, options_.Words,
             Diagnostic_of(DiagnosticKind::NoScoreColumn, No_score_column_message()));
        return ExitFailure;
    }
    if (!columns->Carried().empty()) {
        Tell(progress, options_.Words, Carried_columns(*columns), NoteKind::CarriedColumns);
    }
    // After the notes of the header alone, which the page's header run tells once for all its
    // ranges.
    if (problem) Tell(progress, options_.Words, problem->Told);
    RowSink* sink = nullptr;
    try {
        if (shaped->LongForm && options_.Format == OutputFormat::Csv && !options_.Long) {
            BatchOptions longForm = options_;
            longForm.Long = true;
            sink = makeSink(longForm);
        } else {
            sink = makeSink(options_);
        }
        sink->Begin_input(*columns);
    } catch (const std::exception& e) {
        Tell(progress, options_.Words, Failure_diagnostic(e));
        return ExitFailure;
    }

    const SinkNeeds needs = sink->Needs();
    std::optional<ReportAssembler> assembler;
    if (needs.Report) assembler.emplace();
    const ReportAssembler* const report = assembler ? &*assembler : nullptr;
    const MeasureScorer measure(report, needs.MeasureText ? sink : nullptr, compute_);
    std::unique_ptr<ScoreCache<MeasureOutcome>> cache;
    if (options_.UseCache) cache = std::make_unique<ScoreCache<MeasureOutcome>>(measure);
    const RowScorer rowScorer(*columns, report, measure, cache.get(), source.Error_prefix(),
                              source.Sheet_of_cells(), options_.ReportId);
    const bool ids = columns->Id_column() != InputColumns::Absent;
    const bool byVisit = !options_.VisitColumn.empty();
    IdTally tally;

    auto transform = [&](InputBatch&& batch) {
        Parse_records(batch, columns->Count());
        ScoredBatch scored;
        scored.BytesRead = batch.BytesRead;
        scored.Rows.reserve(batch.Rows.size());
        for (InputRow& row : batch.Rows) rowScorer.Score(row, scored);
        sink->Prepare(scored);
        return scored;
    };
    RowCounts counts;
    auto consume = [&](ScoredBatch&& batch) {
        for (const ScoredRow& row : batch.Rows) {
            Count(row, counts);
            Tell_row(row, needs, progress);
            // A rejected row without an id is named by its line already. Rows paired by visit
            // repeat their ids, and pairing rejects the rows without one or with a visit twice.
            if (ids && !byVisit && (row.Accepted || !row.Id.empty())) {
                tally.Add(row.Id);
                progress.Id_counted(row.Id);
            }
        }
        sink->Add(batch);
        rowsDone += batch.Rows.size();
        bytesRead = batch.BytesRead;
        progress.Update(now());
    };

    const int workers = options_.Threads < 0 ? 0 : options_.Threads;
    // The rest of a CSV file is split into cells on the workers, where it can be.
    const std::unique_ptr<ParallelCsvInput> parallel =
        ParallelCsvInput::Open(source, reader, options_);
    OrderedPipeline<InputBatch, ScoredBatch> pipeline(
        workers, 4 * static_cast<std::size_t>(workers) + 4, BytesInFlight,
        [](const InputBatch& batch) { return batch.Bytes; },
        [](const ScoredBatch& batch) { return batch.Bytes(); });
    try {
        pipeline.Run(
            [&]() -> std::optional<InputBatch> {
                if (first) {
                    std::optional<InputBatch> batch = std::move(first);
                    first.reset();
                    return batch;
                }
                return parallel ? parallel->Next() : reader.Next();
            },
            transform, consume, poll);
        sink->Finish();
    } catch (const PollStopped&) {
        throw;
    } catch (const std::exception& e) {
        progress.Finish(now());
        Tell(progress, options_.Words, Failure_diagnostic(e));
        return ExitFailure;
    }
    progress.Finish(now());
    Tell(progress, {},
         Diagnostic_of(DiagnosticKind::Summary, Rows_summary(counts) + Id_tally_text(tally)),
         NoteKind::Summary);
    for (const Diagnostic& told : Id_diagnostics(tally)) progress.Diagnose(told);
    return counts.Rejected > 0 ? ExitSomeRejected : ExitAllAccepted;
}

}  // namespace norav
