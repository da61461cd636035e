#include "cli/batch_scorer.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/csv_reader.hpp"
#include "cli/input_columns.hpp"
#include "cli/ordered_pipeline.hpp"
#include "cli/result_rows.hpp"
#include "cli/text_lines.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/report.hpp"

namespace norav {

namespace {

constexpr std::size_t BatchRows = 256;

struct InputRow {
    std::uint64_t Number = 0;  // data rows count from 1
    std::vector<std::string> Cells;
    std::string Error;  // malformed CSV
};

// What a report needs besides the lines already made: the first report of the output has no
// rule before it, so the writer remakes that one report from these.
struct ReportInputs {
    TScoreVector Scores;
    std::array<TChangeResult, MeasureCount> Results;
    std::vector<std::string> Notes;
};

struct RowOutcome {
    std::uint64_t Number = 0;
    bool Accepted = false;
    std::string Text;     // the CSV row, or the report lines preceded by the rule
    std::string Message;  // why the row was rejected, on one line
    std::unique_ptr<ReportInputs> Report;
};

struct Batch {
    std::vector<InputRow> Rows;
    std::uint64_t BytesRead = 0;  // input consumed when the batch was complete
};

struct BatchOutcome {
    std::vector<RowOutcome> Rows;
    std::uint64_t BytesRead = 0;
};

void Append_lines(std::string& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out += line;
        out.push_back('\n');
    }
}

// Scores one row; everything the row can get wrong ends up as its rejection message.
class RowScorer {
  public:
    RowScorer(const InputColumns& columns, OutputFormat format, ScoreCache* cache,
              const MeasureComputer& compute)
        : columns_(columns), format_(format), cache_(cache), compute_(compute) {}

    RowOutcome Score(const InputRow& row) const {
        RowOutcome outcome;
        outcome.Number = row.Number;
        try {
            Score_into(row, outcome);
        } catch (const std::exception& e) {
            Reject(row, e.what(), outcome);
        } catch (...) {
            Reject(row, "unexpected failure", outcome);
        }
        return outcome;
    }

  private:
    void Score_into(const InputRow& row, RowOutcome& outcome) const {
        if (!row.Error.empty()) {
            Reject(row, "malformed CSV: " + row.Error, outcome);
            return;
        }
        if (row.Cells.size() != columns_.Count()) {
            Reject(row,
                   "the row has " + std::to_string(row.Cells.size()) +
                       " fields but the header has " + std::to_string(columns_.Count()),
                   outcome);
            return;
        }
        const auto collected = Collect_scores(columns_.Entries(row.Cells));
        if (const auto* failure = std::get_if<FieldFailure>(&collected)) {
            Reject(row, Join_message_lines(failure->Message), outcome);
            return;
        }
        const TScoreVector& scores = std::get<TScoreVector>(collected);

        // A missing measure prints no statistics, so it is not computed.
        std::array<TChangeResult, MeasureCount> results{};
        for (int k = 1; k <= MeasureCount; ++k) {
            if (scores.Missing(k)) continue;
            const auto i = static_cast<std::size_t>(k - 1);
            results[i] = cache_ != nullptr ? cache_->Get(k, scores.Test[i], scores.Retest[i])
                                           : compute_(k, scores.Test[i], scores.Retest[i]);
        }

        outcome.Accepted = true;
        if (format_ == OutputFormat::Csv) {
            Append_result_row(outcome.Text, columns_.Id(row.Cells), scores, results);
            return;
        }
        auto inputs = std::make_unique<ReportInputs>(
            ReportInputs{scores, results, Split_note_lines(columns_.Notes(row.Cells))});
        Append_lines(outcome.Text, Report_lines(inputs->Scores, inputs->Results, inputs->Notes,
                                                /*viewerHasLines=*/true));
        outcome.Report = std::move(inputs);
    }

    void Reject(const InputRow& row, const std::string& message, RowOutcome& outcome) const {
        outcome.Accepted = false;
        outcome.Report.reset();
        outcome.Text.clear();
        outcome.Message = message;
        if (format_ == OutputFormat::Csv) {
            Append_error_row(outcome.Text, columns_.Id(row.Cells), message);
        }
    }

    const InputColumns& columns_;
    const OutputFormat format_;
    ScoreCache* const cache_;
    const MeasureComputer& compute_;
};

// Reads the header; a message when it cannot be used.
std::variant<InputColumns, std::string> Read_header(CsvReader& reader) {
    CsvRecord header;
    if (!reader.Next(header)) return std::string("the input is empty: it has no header row");
    if (!header.Error.empty()) return "malformed header: " + header.Error;
    if (header.Blank) return std::string("the header row is empty");
    try {
        return InputColumns(header.Fields);
    } catch (const HeaderError& e) {
        return std::string(e.what()) + " in the header";
    }
}

}  // namespace

BatchScorer::BatchScorer(BatchOptions options, MeasureComputer compute)
    : options_(options), compute_(std::move(compute)) {}

int BatchScorer::Run(std::istream& in, std::ostream& out, Progress& progress) {
    CsvReader reader(in);
    std::optional<InputColumns> columns;
    try {
        auto header = Read_header(reader);
        if (auto* message = std::get_if<std::string>(&header)) {
            progress.Print_line("norav-score: " + *message);
            return ExitFailure;
        }
        columns.emplace(std::move(std::get<InputColumns>(header)));
    } catch (const std::exception& e) {
        progress.Print_line(std::string("norav-score: ") + e.what());
        return ExitFailure;
    }

    std::string text;
    if (options_.Format == OutputFormat::Csv) {
        Append_result_header(text);
        out << text;
    }

    std::unique_ptr<ScoreCache> cache;
    if (options_.UseCache) cache = std::make_unique<ScoreCache>(compute_);
    const RowScorer scorer(*columns, options_.Format, cache.get(), compute_);

    std::uint64_t rowsRead = 0;
    auto produce = [&]() -> std::optional<Batch> {
        Batch batch;
        CsvRecord record;
        while (batch.Rows.size() < BatchRows && reader.Next(record)) {
            if (record.Blank) continue;  // an empty line is not a row
            batch.Rows.push_back(
                InputRow{++rowsRead, std::move(record.Fields), std::move(record.Error)});
        }
        batch.BytesRead = reader.Bytes_read();
        if (batch.Rows.empty()) return std::nullopt;
        return batch;
    };
    auto transform = [&](Batch&& batch) {
        BatchOutcome outcome;
        outcome.BytesRead = batch.BytesRead;
        outcome.Rows.reserve(batch.Rows.size());
        for (const InputRow& row : batch.Rows) outcome.Rows.push_back(scorer.Score(row));
        return outcome;
    };

    bool anyRejected = false;
    bool viewerHasLines = false;
    std::uint64_t rowsDone = 0;
    auto consume = [&](BatchOutcome&& batch) {
        text.clear();
        for (RowOutcome& row : batch.Rows) {
            anyRejected = anyRejected || !row.Accepted;
            if (options_.Format == OutputFormat::Csv) {
                text += row.Text;
            } else if (!row.Accepted) {
                progress.Print_line("row " + std::to_string(row.Number) + ": " + row.Message);
            } else if (!viewerHasLines) {
                const ReportInputs& r = *row.Report;
                Append_lines(text, Report_lines(r.Scores, r.Results, r.Notes, false));
                viewerHasLines = true;
            } else {
                text += row.Text;
            }
        }
        out << text;
        if (!out) throw std::runtime_error("cannot write the output");
        rowsDone += batch.Rows.size();
        progress.Update(rowsDone, batch.BytesRead);
    };

    const int workers = options_.Threads < 1 ? 1 : options_.Threads;
    OrderedPipeline<Batch, BatchOutcome> pipeline(workers,
                                                  4 * static_cast<std::size_t>(workers) + 4);
    try {
        pipeline.Run(produce, transform, consume);
        out.flush();
        if (!out) throw std::runtime_error("cannot write the output");
    } catch (const std::exception& e) {
        progress.Finish(rowsDone);
        progress.Print_line(std::string("norav-score: ") + e.what());
        return ExitFailure;
    }
    progress.Finish(rowsDone);
    return anyRejected ? ExitSomeRejected : ExitAllAccepted;
}

}  // namespace norav
