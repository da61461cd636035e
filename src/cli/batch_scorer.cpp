#include "cli/batch_scorer.hpp"

#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "checks/notes_limit.hpp"
#include "cli/batch_reader.hpp"
#include "cli/csv_reader.hpp"
#include "cli/input_format.hpp"
#include "cli/ordered_pipeline.hpp"
#include "cli/report_assembly.hpp"
#include "cli/row_scorer.hpp"
#include "cli/row_sink.hpp"
#include "cli/text_lines.hpp"
#include "cli/xlsx_book.hpp"

namespace norav {

namespace {

// The reader waits while the batches in flight hold BytesInFlight (their rows' bytes until
// scored, then their output's): memory follows the bytes, not the count of rows.
constexpr std::size_t BytesInFlight = std::size_t{16} << 20;

const std::string NotesCutNote = "the notes were cut to the " + std::to_string(NotesMaxLength) +
                                 " characters the worksheet takes (a line break counts two)";

// Reads the header; a message when it cannot be used.
std::variant<InputColumns, std::string> Read_header(RecordSource& source,
                                                    const BatchOptions& options) {
    CsvRecord header;
    if (!source.Next(header)) return std::string("the input is empty: it has no header row");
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
        return InputColumns(header.Fields, std::move(rules), options.Columns);
    } catch (const HeaderError& e) {
        return std::string(e.what());
    }
}

// The columns of the header, or nothing once progress has been told why there are none.
std::optional<InputColumns> Columns(RecordSource& source, const BatchOptions& options,
                                    Progress& progress) {
    try {
        // Cleared so that the reason added in the last handler below comes from reading this
        // header and not from an earlier call.
        errno = 0;
        auto header = Read_header(source, options);
        if (auto* message = std::get_if<std::string>(&header)) {
            progress.Print_line("norav-score: " + *message);
            return std::nullopt;
        }
        return std::move(std::get<InputColumns>(header));
    } catch (const InputError& e) {
        progress.Print_line(std::string("norav-score: ") + e.what());
    } catch (const std::exception& e) {
        progress.Print_line(With_reason(std::string("norav-score: ") + e.what(), errno));
    }
    return std::nullopt;
}

std::vector<std::string> Carried_names(const InputColumns& columns) {
    std::vector<std::string> names;
    for (const int column : columns.Carried()) names.push_back(columns.Header_text(column));
    return names;
}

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

// An empty clock falls back to the steady clock, which does not jump when the system time is
// changed, so elapsed times cannot run backwards.
BatchScorer::BatchScorer(BatchOptions options, MeasureComputer compute, SecondsClock clock)
    : options_(std::move(options)),
      compute_(std::move(compute)),
      clock_(clock ? std::move(clock) : SecondsClock(Steady_seconds)) {}

int BatchScorer::Run(std::istream& in, std::ostream& out, Progress& progress) {
    CsvReader reader(in, options_.Delimiter);
    if (options_.RangeFirstLine != 0) reader.Number_after_first_from(options_.RangeFirstLine);
    return Run(reader, out, progress);
}

int BatchScorer::Run(RecordSource& source, std::ostream& out, Progress& progress) {
    const double start = clock_();
    std::uint64_t rowsDone = 0;
    std::uint64_t bytesRead = 0;
    const auto now = [&] {
        return Progress_value(rowsDone, bytesRead, options_.InputBytes, clock_() - start);
    };

    const std::optional<InputColumns> columns = Columns(source, options_, progress);
    if (!columns) return ExitFailure;
    if (!columns->Earlier_results().empty()) {
        progress.Print_line("norav-score: " + Earlier_results_message(*columns));
    }
    if (!columns->Carried().empty()) {
        progress.Print_note(NoteKind::CarriedColumns,
                            "norav-score: " + Carried_columns_message(*columns));
    }
    std::unique_ptr<RowSink> sink;
    try {
        sink = Make_row_sink(options_, out, progress);
        sink->Begin(Carried_names(*columns));
    } catch (const std::exception& e) {
        progress.Print_line(std::string("norav-score: ") + e.what());
        return ExitFailure;
    }

    const SinkNeeds needs = sink->Needs();
    std::optional<ReportAssembler> assembler;
    if (needs.Report) assembler.emplace();
    const ReportAssembler* const report = assembler ? &*assembler : nullptr;
    const MeasureScorer measure(report, needs.MeasureText ? sink.get() : nullptr, compute_);
    std::unique_ptr<ScoreCache<MeasureOutcome>> cache;
    if (options_.UseCache) cache = std::make_unique<ScoreCache<MeasureOutcome>>(measure);
    const RowScorer rowScorer(*columns, report, measure, cache.get(), source.Error_prefix());

    BatchReader reader(source, columns->Count());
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
        pipeline.Run([&] { return reader.Next(); }, transform, consume);
        sink->Finish();
    } catch (const std::exception& e) {
        progress.Finish(now());
        progress.Print_line(std::string("norav-score: ") + e.what());
        return ExitFailure;
    }
    progress.Finish(now());
    progress.Print_note(NoteKind::Summary, "norav-score: " + Rows_summary(counts));
    return counts.Rejected > 0 ? ExitSomeRejected : ExitAllAccepted;
}

}  // namespace norav
