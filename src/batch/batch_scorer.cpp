#include "batch/batch_scorer.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "batch/batch_reader.hpp"
#include "batch/error_text.hpp"
#include "batch/make_row_sink.hpp"
#include "batch/ordered_pipeline.hpp"
#include "batch/report_assembly.hpp"
#include "batch/row_scorer.hpp"
#include "batch/row_sink.hpp"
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

// Reads the header, after the lines to skip; a message when it cannot be used.
std::variant<InputColumns, std::string> Read_header(RecordSource& source,
                                                    const BatchOptions& options,
                                                    std::uint64_t& headerLine) {
    CsvRecord header;
    if (options.Skip > 0) source.Skip(options.Skip);
    if (!source.Next(header)) {
        if (options.Skip > 0) {
            return "the input has no header row after the " + std::to_string(options.Skip) +
                   " lines skipped (--skip " + std::to_string(options.Skip) + ")";
        }
        return std::string("the input is empty: it has no header row");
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
                return std::string(
                    "the input is a workbook or another zip file, which norav-score reads only "
                    "from a file given by its name, not from standard input");
            case InputFormat::CompoundFile:
                return Compound_file_message("the input");
            case InputFormat::Binary:
                return Binary_file_message("the input", Binary_kind_of(head));
            case InputFormat::Text:
                break;
        }
    }
    if (!header.Error.empty()) return "malformed header: " + header.Error;
    if (header.Blank) return std::string("the header row is empty");
    CellRules rules;
    rules.MissingTexts = options.MissingTexts;
    // Where cells are split at semicolons, a comma is the decimal separator.
    rules.DecimalComma = options.DecimalComma || source.Delimiter() == ';';
    try {
        HeaderRules headerRules = options.Columns;
        headerRules.AllowNoScoreColumn = true;  // the first rows may tell why: Run says it
        return InputColumns(header.Fields, std::move(rules), headerRules);
    } catch (const HeaderError& e) {
        return std::string(e.what());
    }
}

// The columns of the header, or nothing once progress has been told why there are none.
std::optional<InputColumns> Columns(RecordSource& source, const BatchOptions& options,
                                    Progress& progress, std::uint64_t& headerLine) {
    try {
        errno = 0;
        auto header = Read_header(source, options, headerLine);
        if (auto* message = std::get_if<std::string>(&header)) {
            progress.Print_line("norav-score: " + *message);
            return std::nullopt;
        }
        return std::move(std::get<InputColumns>(header));
    } catch (const InputError& e) {
        progress.Print_line("norav-score: " + Error_text(e));
    } catch (const std::exception& e) {
        progress.Print_line(With_reason(std::string("norav-score: ") + e.what(), errno));
    }
    return std::nullopt;
}

std::string Fields(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

struct HeaderProblem {
    std::string Message;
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
            text +
                ": each row with more fields than the header is rejected; the header must "
                "name every column",
            false};
    }
    text += ": it is not the row of column names";
    if (namesLine != 0) {
        const std::uint64_t skip = namesLine - 1;
        return HeaderProblem{text + "; they are on line " + std::to_string(namesLine) +
                             ", so skip the " + std::to_string(skip) +
                             (skip == 1 ? " line" : " lines") + " above them with --skip " +
                             std::to_string(skip)};
    }
    return HeaderProblem{text +
                         "; skip the lines above the column names with --skip N, or give the "
                         "character between cells with --delimiter"};
}

// What stops a run for its poll: the poll's own exception is thrown again once the run is left.
struct PollStopped {};

std::string Carried_columns_message(const InputColumns& columns) {
    std::string text = "carried through unchanged: ";
    for (std::size_t i = 0; i < columns.Carried().size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + Join_message_lines(columns.Header_text(columns.Carried()[i])) + "\"";
    }
    return text;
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
void Tell(const ScoredRow& row, const SinkNeeds& needs, Progress& progress) {
    if (!row.Accepted) {
        const std::string_view message(row.Message);
        progress.Row_rejected(row.Line, row.Id, row.Column,
                              row.Column.empty() ? message : message.substr(row.Column.size() + 2));
        // A front end that lists the rejected rows itself is not told them again as lines.
        if (!progress.Lists_rejections()) {
            progress.Print_note(
                needs.ShowsRejections ? NoteKind::RowRejectedShown : NoteKind::RowRejected,
                "norav-score: " + Located(row, row.Message));
        }
    } else if (row.NotesCut) {
        progress.Print_note(NoteKind::NotesCut, "norav-score: " + Located(row, NotesCutNote));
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
                    [&]() {
                        sink = Make_row_sink(options_, out, progress);
                        return sink.get();
                    },
                    progress, {});
}

int BatchScorer::Run(RecordSource& source, RowSink& sink, Progress& progress,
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
        return Run_into(
            source, [&] { return &sink; }, progress,
            poll ? std::function<void()>(stopping) : std::function<void()>());
    } catch (const PollStopped&) {
        std::rethrow_exception(pollFailure);
    }
}

int BatchScorer::Run_into(RecordSource& source, const SinkMaker& makeSink, Progress& progress,
                          const std::function<void()>& poll) {
    const double start = clock_();
    std::uint64_t rowsDone = 0;
    std::uint64_t bytesRead = 0;
    const auto now = [&] {
        return Progress_value(rowsDone, bytesRead, options_.InputBytes, clock_() - start);
    };

    std::uint64_t headerLine = 1;
    const std::optional<InputColumns> columns = Columns(source, options_, progress, headerLine);
    if (!columns) return ExitFailure;
    if (!columns->Earlier_results().empty()) {
        progress.Print_note(NoteKind::EarlierResults,
                            "norav-score: " + Earlier_results_message(*columns));
    }
    // The first rows are read before anything is written, so that a header they do not fit
    // stops the run with nothing written.
    BatchReader reader(source, columns->Count());
    std::optional<InputBatch> first;
    try {
        first = reader.Next();
    } catch (const std::exception& e) {
        progress.Finish(now());
        progress.Print_line("norav-score: " + Error_text(e));
        return ExitFailure;
    }
    // The header is held against the file's first rows, which a later range does not hold.
    const std::optional<HeaderProblem> problem = first && !source.Later_range()
                                                     ? Header_problem(*columns, headerLine, *first)
                                                     : std::nullopt;
    if (problem && problem->Stops) {
        progress.Print_line("norav-score: " + problem->Message);
        return ExitFailure;
    }
    if (!columns->Has_score_columns()) {
        progress.Print_line("norav-score: " + No_score_column_message());
        return ExitFailure;
    }
    if (!columns->Carried().empty()) {
        progress.Print_note(NoteKind::CarriedColumns,
                            "norav-score: " + Carried_columns_message(*columns));
    }
    // After the notes of the header alone, which the page's header run tells once for all its
    // ranges.
    if (problem) progress.Print_line("norav-score: " + problem->Message);
    RowSink* sink = nullptr;
    try {
        sink = makeSink();
        sink->Begin_input(*columns);
    } catch (const std::exception& e) {
        progress.Print_line(std::string("norav-score: ") + e.what());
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
                              source.Sheet_of_cells());

    auto transform = [&](InputBatch&& batch) {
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
            Tell(row, needs, progress);
        }
        sink->Add(batch);
        rowsDone += batch.Rows.size();
        bytesRead = batch.BytesRead;
        progress.Update(now());
    };

    const int workers = options_.Threads < 0 ? 0 : options_.Threads;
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
                return reader.Next();
            },
            transform, consume, poll);
        sink->Finish();
    } catch (const PollStopped&) {
        throw;
    } catch (const std::exception& e) {
        progress.Finish(now());
        progress.Print_line("norav-score: " + Error_text(e));
        return ExitFailure;
    }
    progress.Finish(now());
    progress.Print_note(NoteKind::Summary, "norav-score: " + Rows_summary(counts));
    return counts.Rejected > 0 ? ExitSomeRejected : ExitAllAccepted;
}

}  // namespace norav
