#include "table_scoring.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "batch/batch_scorer.hpp"
#include "batch/input_columns.hpp"
#include "batch/progress.hpp"
#include "batch/report_sink.hpp"
#include "numeric/warning_sink.hpp"
#include "scoring/self_test.hpp"
#include "tables/csv_reader.hpp"
#include "tables/input_format.hpp"
#include "tables/record_source.hpp"
#include "tables/text_decoder.hpp"
#include "tables/text_lines.hpp"
#include "tables/workbook_source.hpp"

// The report's digits depend on the exact widths of the arithmetic.
#ifdef __FAST_MATH__
#error "the engine must not be built with -ffast-math"
#endif

namespace norav {

namespace {

// The id column named by the caller, unless it is the scorer's own: a table without an id
// column is scored all the same.
HeaderRules Header_rules_of(const TableOptions& options) {
    HeaderRules rules;
    if (!options.IdColumn.empty() && Column_key(options.IdColumn) != "id") {
        rules.IdColumn = options.IdColumn;
    }
    rules.Carry = options.Carry;
    return rules;
}

// The options' bounds, held before anything is read; file: the call reads a file.
void Check_options(const TableOptions& options, bool file) {
    if (options.Threads < 1 || options.Threads > MaxThreads) {
        throw TableError("threads must be a whole number from 1 to " + std::to_string(MaxThreads));
    }
    if (options.Skip > MaxSkip) {
        throw TableError("skip must be a whole number of lines from 0 to " +
                         std::to_string(MaxSkip));
    }
    if (!options.Encoding.empty() && !Text_encoding_named(options.Encoding)) {
        throw TableError("unknown encoding '" + options.Encoding + "' (use " +
                         std::string(TextEncodingNames) + ")");
    }
    if (options.Delimiter != '\0' && options.Delimiter != ',' && options.Delimiter != ';' &&
        options.Delimiter != '\t') {
        throw TableError("delimiter is one of \",\", \";\" or \"\\t\"");
    }
    if (!file && (!options.Encoding.empty() || options.Skip > 0 || options.Delimiter != '\0' ||
                  !options.Sheet.empty())) {
        throw TableError(
            "encoding, skip, delimiter and sheet say how to read a file: give the file's path, "
            "or read the data frame as they would");
    }
}

// How many rejected rows a call's one warning names.
constexpr std::size_t RowsNamed = 5;

// What the scorer tells that a binding passes on: errors, warnings, the rows whose notes it cuts,
// and the rejected rows, counted and the first of them kept for one text. A scored table's own
// rows and columns already show which measures are missing and which columns were carried.
class Messages : public Progress {
  public:
    // rowsCounted: the source's lines are a table's row numbers.
    explicit Messages(bool rowsCounted) : rowsCounted_(rowsCounted) {}

    const std::vector<std::string>& Lines() const { return lines_; }

    // The batch library's lines name no program.
    void Print_line(const std::string& line) override { lines_.push_back(Escape_controls(line)); }
    void Print_note(NoteKind kind, const std::string& line) override {
        if (kind == NoteKind::NotesCut || kind == NoteKind::EarlierResults) Print_line(line);
    }
    void Update(const ProgressValue& /*value*/) override {}
    void Finish(const ProgressValue& /*value*/) override {}

    void Row_rejected(std::uint64_t line, const std::string& id, const std::string& column,
                      std::string_view message) override {
        ++rejected_;
        if (named_.size() == RowsNamed) return;
        std::string place = (rowsCounted_ ? "row " : "line ") + std::to_string(line);
        if (!id.empty()) place += ", id " + Escape_line_breaks(id);
        std::string why =
            column.empty() ? std::string(message) : column + ": " + std::string(message);
        named_.push_back({std::move(place), std::move(why)});
    }
    bool Lists_rejections() const override { return true; }

    // The one text for the rejected rows, empty when there were none; withWhy: each named row
    // with why it was rejected (the report leaves the rows out), else only where it is.
    std::string Rejected_rows(bool withWhy) const {
        if (rejected_ == 0) return {};
        std::string text = std::to_string(rejected_) + (rejected_ == 1 ? " row" : " rows") +
                           " rejected" +
                           (withWhy ? " and left out of the report: "
                                    : " (status \"error\", the message column says why): ");
        for (std::size_t i = 0; i < named_.size(); ++i) {
            if (i > 0) text += "; ";
            text += withWhy ? named_[i].Place + ", " + named_[i].Why : named_[i].Place;
        }
        if (rejected_ > named_.size()) {
            text += "; and " + std::to_string(rejected_ - named_.size()) + " more";
        }
        return Escape_controls(text);
    }

  private:
    struct Named {
        std::string Place;  // "row 7, id P07"
        std::string Why;
    };
    bool rowsCounted_;
    std::vector<std::string> lines_;
    std::uint64_t rejected_ = 0;
    std::vector<Named> named_;
};

// Collects the numerical routines' warnings while one call lasts, from whichever thread.
class CollectedWarnings : public ScopedWarningHandler {
  public:
    explicit CollectedWarnings(std::vector<std::string>& warnings)
        : ScopedWarningHandler([this, &warnings](const std::string& message) {
              const std::lock_guard lock(mutex_);
              warnings.push_back("warning: " + message);
          }) {}

  private:
    std::mutex mutex_;
};

// Runs the batch scorer over the records into sink. rowsCounted: the source's lines are a
// table's row numbers.
void Run_scorer(RecordSource& source, bool rowsCounted, const TableOptions& options, RowSink& sink,
                bool report, CallNotes& notes) {
    if (const auto& failure = Self_test_result()) throw TableError(Self_test_message(*failure));
    BatchOptions batch;
    batch.Threads = options.Threads;
    batch.Long = options.Long;
    // As norav-score's --na-only and --na: the texts named only, or the default set, and more.
    if (options.MissingTexts) batch.MissingTexts = *options.MissingTexts;
    batch.MissingTexts.insert(batch.MissingTexts.end(), options.ExtraMissingTexts.begin(),
                              options.ExtraMissingTexts.end());
    batch.Columns = Header_rules_of(options);
    batch.DecimalComma = options.DecimalComma;
    batch.Skip = options.Skip;
    // The remedies in the binding's own words (diagnostic_words.hpp), not the command line's.
    batch.Words = [frontEnd = options.Words,
                   input = rowsCounted ? PackageInput::Frame : PackageInput::File](
                      const Remedy& remedy) { return Remedy_words(remedy, frontEnd, input); };
    Messages messages(rowsCounted);
    int status = 0;
    {
        const CollectedWarnings warnings(notes.Warnings);
        status = BatchScorer(batch).Run(source, sink, messages, options.Poll);
    }
    const std::vector<std::string>& lines = messages.Lines();
    if (status == ExitFailure) {
        std::string why;
        for (const std::string& line : lines) why += (why.empty() ? "" : "; ") + line;
        throw TableError(why);
    }
    for (const std::string& line : lines) {
        // A table's records are counted from its first row; a file's lines stay lines.
        notes.Warnings.push_back(rowsCounted && line.starts_with("line ") ? "row " + line.substr(5)
                                                                          : line);
    }
    notes.RejectedRows = messages.Rejected_rows(report);
}

// The frame's records; columns of different lengths are refused.
FrameSource Table_source(std::vector<TableColumn> table, const TableOptions& options) {
    Check_options(options, false);
    try {
        return FrameSource(std::move(table));
    } catch (const InputError& e) {
        throw TableError(e.what());
    }
}

// A file read as norav-score reads it: what it is from its first bytes, whatever its name; CSV
// in the encoding and with the delimiter named (else found), or a workbook's sheet.
class FileSource {
  public:
    FileSource(const std::string& path, const TableOptions& options)
        : file_(path, std::ios::binary) {
        Check_options(options, true);
        if (!file_) throw TableError("cannot read " + path);
        std::array<char, InputHeadBytes> head{};
        file_.read(head.data(), head.size());
        const std::string_view first(head.data(), static_cast<std::size_t>(file_.gcount()));
        const InputFormat format = Input_format_of(first);
        if (format == InputFormat::CompoundFile) throw TableError(Compound_file_message(path));
        if (format == InputFormat::Binary) {
            throw TableError(Binary_file_message(path, Binary_kind_of(first)));
        }
        if (format == InputFormat::Zip) {
            if (!Workbooks_supported()) throw TableError(No_workbook_words(options.Words));
            file_.close();
            SheetChoice choice{options.Sheet, {}};
            if (options.Sheet.empty()) choice.Holds_scores = Holds_score_columns;
            try {
                sheet_ = Open_workbook(path, path, choice);
            } catch (const InputError& e) {
                throw TableError(e.what());
            }
            return;
        }
        if (!options.Sheet.empty()) {
            throw TableError("sheet picks a sheet of a workbook, but " + path + " is text (CSV)");
        }
        file_.clear();
        file_.seekg(0);
        const TextEncoding encoding = options.Encoding.empty()
                                          ? TextEncoding::Detect
                                          : *Text_encoding_named(options.Encoding);
        reader_ = std::make_unique<CsvReader>(file_, options.Delimiter, encoding);
    }
    RecordSource& Source() { return sheet_ ? static_cast<RecordSource&>(*sheet_) : *reader_; }

  private:
    std::ifstream file_;
    std::unique_ptr<CsvReader> reader_;
    std::unique_ptr<SheetSource> sheet_;
};

std::vector<std::string> Lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

int Default_threads() {
    const auto processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors, 1, MaxThreads);
}

std::vector<std::string> Default_missing_texts() { return CellRules::Default_missing_texts(); }

void Score_table(std::vector<TableColumn> table, const TableOptions& options, ColumnStore& store,
                 CallNotes& notes) {
    FrameSource source = Table_source(std::move(table), options);
    ColumnSink sink(store, options.Long, true);
    Run_scorer(source, true, options, sink, false, notes);
}

void Score_file(const std::string& path, const TableOptions& options, ColumnStore& store,
                CallNotes& notes) {
    FileSource file(path, options);
    ColumnSink sink(store, options.Long, false);
    Run_scorer(file.Source(), false, options, sink, false, notes);
}

std::vector<std::string> Report_file(const std::string& path, const TableOptions& options,
                                     CallNotes& notes) {
    FileSource file(path, options);
    std::ostringstream out;
    ReportSink sink(out);
    Run_scorer(file.Source(), false, options, sink, true, notes);
    return Lines_of(out.str());
}

std::vector<std::string> Report_table(std::vector<TableColumn> table, const TableOptions& options,
                                      CallNotes& notes) {
    FrameSource source = Table_source(std::move(table), options);
    std::ostringstream out;
    ReportSink sink(out);
    Run_scorer(source, true, options, sink, true, notes);
    return Lines_of(out.str());
}

const std::optional<std::string>& Self_test_result() {
    static const std::optional<std::string> result = Self_test_failure();
    return result;
}

std::vector<MeasureRow> Measure_rows() {
    std::vector<MeasureRow> rows;
    for (int k = 1; k <= MeasureCount; ++k) {
        rows.push_back({std::string(Measure_key(k)), std::string(Measure(k).EntryCaption),
                        Measure(k).MaxScore});
    }
    return rows;
}

}  // namespace norav
