#include "cli/batch_scorer.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "checks/notes_limit.hpp"
#include "checks/notes_wrap.hpp"
#include "cli/csv_reader.hpp"
#include "cli/csv_writer.hpp"
#include "cli/input_columns.hpp"
#include "cli/input_format.hpp"
#include "cli/ordered_pipeline.hpp"
#include "cli/report_assembly.hpp"
#include "cli/result_rows.hpp"
#include "cli/text_lines.hpp"
#include "cli/xlsx_book.hpp"
#include "outcome/output_columns.hpp"
#include "scoring/compute_command.hpp"

namespace norav {

namespace {

// A batch ends at BatchRows rows or once its rows hold BatchBytes, and the reader waits while
// the batches in flight hold BytesInFlight (their rows' bytes until scored, then their output's):
// memory follows the bytes, not the count of rows, so rows with long cells cannot pile up.
constexpr std::size_t BatchRows = 256;
constexpr std::size_t BatchBytes = std::size_t{1} << 20;
constexpr std::size_t BytesInFlight = std::size_t{16} << 20;

const std::string NotesCutNote = "the notes were cut to the " + std::to_string(NotesMaxLength) +
                                 " characters the worksheet takes (a line break counts two)";

struct InputRow {
    std::uint64_t Line = 0;      // where the record starts, the header being line 1
    std::uint64_t LastLine = 0;  // where it ends
    std::vector<std::string> Cells;
    std::string Error;  // malformed CSV
};

// What the rows need of one measure for one pair of scores, worked out once per distinct triple
// when the cache is on.
struct MeasureOutcome {
    TChangeResult Result;
    std::string ReportLine;  // the report format only
    std::string CsvCells;    // the CSV format only: the measure's cells, each after a comma
};

struct RowOutcome {
    std::uint64_t Line = 0;
    bool Accepted = false;
    std::string Text;     // the report as to an empty viewer
    std::string Message;  // why the row was rejected, on one line
    std::string Note;     // what an accepted row should be told of (the report format only)
    std::string Id;       // of a rejected row, for its message
};

// A failed read or write, with the system's reason when there is one.
std::string With_reason(std::string message, int error) {
    if (error != 0) message.append(": ").append(std::generic_category().message(error));
    return message;
}

// What a row's cells hold in memory.
std::size_t Row_bytes(const InputRow& row) {
    std::size_t bytes = sizeof(InputRow) + row.Error.size();
    for (const std::string& cell : row.Cells) bytes += sizeof(std::string) + cell.size();
    return bytes;
}

struct Batch {
    std::vector<InputRow> Rows;
    std::uint64_t BytesRead = 0;  // input consumed when the batch was complete
    std::size_t Bytes = 0;        // what the rows hold
};

using OutputRow = std::vector<OutputCell>;

struct BatchOutcome {
    std::vector<RowOutcome> Rows;
    std::string CsvText;              // the CSV rows of the batch, in order
    std::vector<OutputRow> BookRows;  // the same rows as a workbook's cells
    std::uint64_t BytesRead = 0;

    std::size_t Bytes() const {
        std::size_t bytes = CsvText.size() + Rows.size() * sizeof(RowOutcome);
        for (const RowOutcome& row : Rows) bytes += row.Text.size() + row.Message.size();
        for (const OutputRow& row : BookRows) {
            bytes += sizeof(OutputRow) + row.size() * sizeof(OutputCell);
            for (const OutputCell& cell : row) bytes += cell.Text.size();
        }
        return bytes;
    }
};

// Where a batch's rows go: CSV text, a workbook's cells, or neither (the report alone).
enum class RowForm { None, Csv, Book };

// The statistics of one measure and, for the report format (assembler not null), its line.
class MeasureScorer {
  public:
    MeasureScorer(const ReportAssembler* assembler, bool csv, MeasureComputer compute)
        : assembler_(assembler), csv_(csv), compute_(std::move(compute)) {}

    MeasureOutcome operator()(int k, double test, double retest) const {
        MeasureOutcome outcome{compute_(k, test, retest), {}, {}};
        if (assembler_ != nullptr) {
            outcome.ReportLine = assembler_->Result_line(k, test, retest, outcome.Result);
        }
        if (csv_) Append_result_cells(outcome.CsvCells, test, retest, outcome.Result);
        return outcome;
    }

  private:
    const ReportAssembler* const assembler_;
    const bool csv_;
    const MeasureComputer compute_;
};

// Scores one row; everything the row can get wrong ends up as its rejection message.
class RowScorer {
  public:
    // assembler is null unless the report is wanted, form says where the rows go; cache is
    // null when every row is computed afresh.
    // safeCells prefixes the text cells that look like formulas (Append_csv_text).
    RowScorer(const InputColumns& columns, const ReportAssembler* assembler, RowForm form,
              bool safeCells, const MeasureScorer& measure, ScoreCache<MeasureOutcome>* cache,
              std::string errorPrefix)
        : columns_(columns),
          assembler_(assembler),
          csv_(form == RowForm::Csv),
          book_(form == RowForm::Book),
          safeCells_(safeCells),
          measure_(measure),
          cache_(cache),
          errorPrefix_(std::move(errorPrefix)) {}

    // The CSV row is appended to the batch's text (so that rows are not copied twice), a
    // workbook's to its rows; the report goes to the outcome's Text.
    RowOutcome Score(const InputRow& row, BatchOutcome& batch) const {
        RowOutcome outcome;
        outcome.Line = row.Line;
        const Rows rows{batch.CsvText, batch.BookRows, batch.CsvText.size(), batch.BookRows.size()};
        try {
            Score_into(row, outcome, rows);
        } catch (const std::exception& e) {
            Reject(row, e.what(), outcome, rows);
        } catch (...) {
            Reject(row, "unexpected failure", outcome, rows);
        }
        return outcome;
    }

  private:
    // The batch's rows and where this row's start, so that a rejection can replace it.
    struct Rows {
        std::string& Csv;
        std::vector<OutputRow>& Book;
        std::size_t CsvStart;
        std::size_t BookStart;
    };

    std::string_view Cell(const InputRow& row, int column) const {
        const auto at = static_cast<std::size_t>(column);
        return at < row.Cells.size() ? std::string_view(row.Cells[at]) : std::string_view();
    }

    // The id and the carried cells, which start every CSV row.
    void Append_lead(const InputRow& row, std::string& csv) const {
        Append_csv_text(csv, columns_.Id(row.Cells), safeCells_);
        for (const int column : columns_.Carried()) {
            csv.push_back(',');
            Append_csv_text(csv, Cell(row, column), safeCells_);
        }
    }

    std::vector<std::string_view> Carried_cells(const InputRow& row) const {
        std::vector<std::string_view> cells;
        cells.reserve(columns_.Carried().size());
        for (const int column : columns_.Carried()) cells.push_back(Cell(row, column));
        return cells;
    }

    void Score_into(const InputRow& row, RowOutcome& outcome, const Rows& rows) const {
        if (!row.Error.empty()) {
            Reject(row, errorPrefix_ + row.Error, outcome, rows);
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
            Reject(row, message, outcome, rows);
            return;
        }
        const auto collected = Collect_scores(columns_.Entries(row.Cells));
        if (const auto* failure = std::get_if<FieldFailure>(&collected)) {
            Reject(row,
                   columns_.Score_column_name(failure->Measure, failure->Retest) + ": " +
                       Join_message_lines(failure->Message),
                   outcome, rows);
            return;
        }
        const TScoreVector& scores = std::get<TScoreVector>(collected);

        // A missing measure prints no statistics, so it is not computed. Without the cache the
        // outcomes are kept here; with it they are read where the cache holds them.
        PerMeasure<const MeasureOutcome*> measures{};
        PerMeasure<std::optional<MeasureOutcome>> computed{};
        for (int k = 1; k <= MeasureCount; ++k) {
            if (scores.Missing(k)) continue;
            if (cache_ != nullptr) {
                measures[k] = &cache_->Get_ref(k, scores.Test[k], scores.Retest[k], computed[k]);
            } else {
                measures[k] = &computed[k].emplace(measure_(k, scores.Test[k], scores.Retest[k]));
            }
        }

        outcome.Accepted = true;
        if (csv_) {
            PerMeasure<std::string_view> cells{};
            // A measure with one score entered echoes it; rare, so formatted here.
            PerMeasure<std::string> entered{};
            for (int k = 1; k <= MeasureCount; ++k) {
                if (measures[k] != nullptr) {
                    cells[k] = measures[k]->CsvCells;
                } else if (!scores.TestMissing[k] || !scores.RetestMissing[k]) {
                    Append_missing_measure_cells(entered[k], scores, k);
                    cells[k] = entered[k];
                }
            }
            Append_lead(row, rows.Csv);
            Append_ok_cells(rows.Csv, cells);
        }
        if (book_) {
            PerMeasure<MeasureCellSource> sources{};
            for (int k = 1; k <= MeasureCount; ++k) {
                sources[k] =
                    measures[k] != nullptr
                        ? MeasureCellSource{scores.Test[k], scores.Retest[k], &measures[k]->Result}
                        : Missing_measure_source(scores, k);
            }
            rows.Book.push_back(Output_row(RowCellSource{columns_.Id(row.Cells), true, {}},
                                           Carried_cells(row), sources));
        }
        if (assembler_ == nullptr) return;
        PerMeasure<const std::string*> lines{};
        for (int k = 1; k <= MeasureCount; ++k) {
            if (measures[k] != nullptr) lines[k] = &measures[k]->ReportLine;
        }
        // The notes as the worksheet's notes box takes them from a paste.
        std::string_view notes = columns_.Notes(row.Cells);
        const std::size_t kept = Notes_cut_point(notes, NotesMaxLength);
        if (kept < notes.size()) {
            notes = notes.substr(0, kept);
            outcome.Note = NotesCutNote;
            outcome.Id = columns_.Id(row.Cells);
        }
        assembler_->Append_report(outcome.Text, scores, lines, Notes_display_lines(notes));
    }

    // Replaces whatever the row had written from start on.
    void Reject(const InputRow& row, const std::string& message, RowOutcome& outcome,
                const Rows& rows) const {
        outcome.Accepted = false;
        outcome.Text.clear();
        rows.Csv.resize(rows.CsvStart);
        rows.Book.resize(rows.BookStart);
        outcome.Message = message;
        outcome.Id = columns_.Id(row.Cells);
        if (csv_) {
            Append_lead(row, rows.Csv);
            Append_error_cells(rows.Csv, message);
        }
        if (book_) {
            rows.Book.push_back(Output_row(RowCellSource{outcome.Id, false, message},
                                           Carried_cells(row), PerMeasure<MeasureCellSource>{}));
        }
    }

    const InputColumns& columns_;
    const ReportAssembler* const assembler_;
    const bool csv_;
    const bool book_;
    const bool safeCells_;
    const MeasureScorer& measure_;
    ScoreCache<MeasureOutcome>* const cache_;
    const std::string errorPrefix_;  // the source's, before a malformed record's error
};

// Reads the header; a message when it cannot be used.
std::variant<InputColumns, std::string> Read_header(RecordSource& source,
                                                    const BatchOptions& options) {
    CsvRecord header;
    if (!source.Next(header)) return std::string("the input is empty: it has no header row");
    // A file given by name is recognised before reading; this is what comes through a pipe.
    if (!header.Fields.empty()) {
        switch (Input_format_of(header.Fields.front())) {
            case InputFormat::Zip:
                return std::string(
                    "the input is a workbook or another zip file, which norav-score reads only "
                    "from a file given by its name, not from standard input");
            case InputFormat::CompoundFile:
                return Compound_file_message("the input");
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
        return InputColumns(header.Fields, std::move(rules));
    } catch (const HeaderError& e) {
        return std::string(e.what());
    }
}

// "line 4, id P2, " and the message; the id is left out when the row has none.
// Where a row's message belongs: its line and, when it has one, its id.
std::string Located(const RowOutcome& row, const std::string& message) {
    std::string text = "line " + std::to_string(row.Line);
    if (!row.Id.empty()) text += ", id " + Escape_line_breaks(row.Id);
    return text + ", " + message;
}

std::string Carried_columns_message(const InputColumns& columns) {
    std::string text = "carried through unchanged: ";
    for (std::size_t i = 0; i < columns.Carried().size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + Join_message_lines(columns.Header_text(columns.Carried()[i])) + "\"";
    }
    return text;
}

}  // namespace

bool Workbooks_supported() { return XlsxBook::Supported; }

BatchScorer::BatchScorer(BatchOptions options, MeasureComputer compute)
    : options_(options), compute_(std::move(compute)) {}

int BatchScorer::Run(std::istream& in, std::ostream& out, Progress& progress) {
    CsvReader reader(in, options_.Delimiter);
    return Run(reader, out, progress);
}

int BatchScorer::Run(RecordSource& reader, std::ostream& out, Progress& progress) {
    std::optional<InputColumns> columns;
    try {
        errno = 0;
        auto header = Read_header(reader, options_);
        if (auto* message = std::get_if<std::string>(&header)) {
            progress.Print_line("norav-score: " + *message);
            return ExitFailure;
        }
        columns.emplace(std::move(std::get<InputColumns>(header)));
    } catch (const InputError& e) {
        progress.Print_line(std::string("norav-score: ") + e.what());
        return ExitFailure;
    } catch (const std::exception& e) {
        progress.Print_line(With_reason(std::string("norav-score: ") + e.what(), errno));
        return ExitFailure;
    }
    if (!columns->Carried().empty()) {
        progress.Print_line("norav-score: " + Carried_columns_message(*columns));
    }

    // Each write is whole rows, flushed at once: a stream over a file can then undo a write that
    // fails part of the way, and what was written before is complete.
    auto write = [&out](const std::string& rows) {
        errno = 0;
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        out.flush();
        if (!out) throw std::runtime_error(With_reason("cannot write the output", errno));
    };
    const bool csvRows = options_.Format != OutputFormat::Report;
    const RowForm rowForm = options_.Format == OutputFormat::Csv    ? RowForm::Csv
                            : options_.Format == OutputFormat::Xlsx ? RowForm::Book
                                                                    : RowForm::None;
    const bool reportText = options_.Format != OutputFormat::Csv;
    // A workbook holds text as text; only a CSV file's cells can be taken for formulas.
    const bool safeCells = options_.SafeCells && options_.Format == OutputFormat::Csv;
    std::vector<std::string> carriedNames;
    for (const int column : columns->Carried()) {
        const std::string& name = columns->Header_text(column);
        carriedNames.push_back(safeCells && Looks_like_formula(name) ? "'" + name : name);
    }
    std::string text;
    std::unique_ptr<XlsxBook> book;
    try {
        if (options_.Format == OutputFormat::Csv) {
            if (options_.Bom) text += "\xEF\xBB\xBF";
            Append_result_header(text, carriedNames);
            write(text);
        } else if (options_.Format == OutputFormat::Xlsx) {
            book = std::make_unique<XlsxBook>(
                options_.OutputFile, Output_column_names(carriedNames), options_.OutputName);
        }
    } catch (const std::exception& e) {
        progress.Print_line(std::string("norav-score: ") + e.what());
        return ExitFailure;
    }

    std::optional<ReportAssembler> assembler;
    if (reportText) assembler.emplace();
    const ReportAssembler* const report = assembler ? &*assembler : nullptr;
    const MeasureScorer measure(report, rowForm == RowForm::Csv, compute_);
    std::unique_ptr<ScoreCache<MeasureOutcome>> cache;
    if (options_.UseCache) cache = std::make_unique<ScoreCache<MeasureOutcome>>(measure);
    const RowScorer rowScorer(*columns, report, rowForm, safeCells, measure, cache.get(),
                              reader.Error_prefix());

    std::uint64_t lastLine = 1;  // where the last record read starts
    // A read error ends the input after the rows read before it: they are scored and written,
    // then the error is reported with the system's reason and the line reached.
    std::exception_ptr readFailure;
    auto produce = [&]() -> std::optional<Batch> {
        if (readFailure) std::rethrow_exception(readFailure);
        Batch batch;
        batch.Rows.reserve(BatchRows);
        CsvRecord record;
        // The row takes the record's cells; one allocation gives the next record room for all.
        record.Fields.reserve(columns->Count());
        const auto next = [&] {
            errno = 0;
            return reader.Next(record);
        };
        try {
            while (batch.Rows.size() < BatchRows && batch.Bytes < BatchBytes && next()) {
                lastLine = record.Line;
                if (record.Blank) continue;  // an empty line is not a row
                batch.Rows.push_back(InputRow{record.Line, record.LastLine,
                                              std::move(record.Fields), std::move(record.Error)});
                batch.Bytes += Row_bytes(batch.Rows.back());
                record.Fields = {};
                record.Fields.reserve(columns->Count());
            }
        } catch (const InputError&) {
            readFailure = std::current_exception();  // names its place and bound already
        } catch (const std::exception& e) {
            const int error = errno;
            readFailure = std::make_exception_ptr(std::runtime_error(With_reason(
                std::string(e.what()) + " after the record on line " + std::to_string(lastLine),
                error)));
        }
        batch.BytesRead = reader.Bytes_read();
        if (batch.Rows.empty()) {
            if (readFailure) std::rethrow_exception(readFailure);
            return std::nullopt;
        }
        return batch;
    };
    auto transform = [&](Batch&& batch) {
        BatchOutcome outcome;
        outcome.BytesRead = batch.BytesRead;
        outcome.Rows.reserve(batch.Rows.size());
        for (const InputRow& row : batch.Rows) {
            outcome.Rows.push_back(rowScorer.Score(row, outcome));
        }
        return outcome;
    };

    // Said once, where it first happens: the rest of the workbook is alike.
    bool replacementTold = false;
    const auto tellReplacement = [&] {
        if (replacementTold || !book || book->First_replacement().empty()) return;
        replacementTold = true;
        progress.Print_line(
            "norav-score: the workbook shows U+FFFD for characters it cannot hold "
            "(bytes that are not UTF-8, control characters), first at " +
            book->First_replacement());
    };
    tellReplacement();

    bool anyRejected = false;
    bool viewerHasLines = false;
    std::uint64_t rowsDone = 0;
    auto consume = [&](BatchOutcome&& batch) {
        text.clear();
        for (RowOutcome& row : batch.Rows) {
            anyRejected = anyRejected || !row.Accepted;
            if (!reportText) {
                continue;  // already in the batch's text
            } else if (!row.Accepted) {
                // In a workbook the rejection is in the row's message cell.
                if (!csvRows) progress.Print_line("norav-score: " + Located(row, row.Message));
            } else {
                if (!row.Note.empty()) {
                    progress.Print_line("norav-score: " + Located(row, row.Note));
                }
                if (viewerHasLines) text += report->Separator();
                text += row.Text;
                viewerHasLines = true;
            }
        }
        if (book) {
            for (const OutputRow& row : batch.BookRows) book->Add_row(row);
            book->Add_report(text);
            tellReplacement();
        } else {
            write(csvRows ? batch.CsvText : text);
        }
        rowsDone += batch.Rows.size();
        progress.Update(rowsDone, batch.BytesRead);
    };

    const int workers = options_.Threads < 0 ? 0 : options_.Threads;
    OrderedPipeline<Batch, BatchOutcome> pipeline(
        workers, 4 * static_cast<std::size_t>(workers) + 4, BytesInFlight,
        [](const Batch& batch) { return batch.Bytes; },
        [](const BatchOutcome& batch) { return batch.Bytes(); });
    try {
        pipeline.Run(produce, transform, consume);
        if (book) book->Close();
    } catch (const std::exception& e) {
        progress.Finish(rowsDone);
        progress.Print_line(std::string("norav-score: ") + e.what());
        return ExitFailure;
    }
    progress.Finish(rowsDone);
    return anyRejected ? ExitSomeRejected : ExitAllAccepted;
}

}  // namespace norav
