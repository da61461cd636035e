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
#include "batch/long_form_input.hpp"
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

// A text of the input in a message: quoted, cut after 40 characters, on one line.
std::string Quoted_cell(const std::string& text) {
    return "\"" + Escape_line_breaks(Utf8_prefix(text, 40)) + "\"";
}

// The ids a run found on several rows, or rows without one, in the packages' words.
std::string Ids_text(const Diagnostic& told) {
    std::string text = told.Text;
    if (told.Kind == DiagnosticKind::IdsRepeated) {
        text += " (";
        for (std::size_t i = 0; i < told.Ids.size(); ++i) {
            text += (i > 0 ? ", " : "") + Quoted_cell(told.Ids[i]);
        }
        if (told.Count > told.Ids.size()) {
            text += ", and " + std::to_string(told.Count - told.Ids.size()) + " more";
        }
        text += "): a join by id alone pairs each of their rows with every row of that id";
    } else {
        text += ": a join by id cannot find " + std::string(told.Count == 1 ? "it" : "them");
    }
    return Escape_controls(text);
}

// What the scorer tells that a binding passes on: errors, warnings, the rows whose notes it cuts,
// the rejected rows, counted and the first of them kept for one text, how the rows were made and
// the ids repeated or empty. A scored table's own rows and columns already show which measures
// are missing and which columns were carried.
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
    void Diagnose(const Diagnostic& told) override {
        switch (told.Kind) {
            case DiagnosticKind::VisitsPaired:
            case DiagnosticKind::LongFormRead:
                shape_.push_back(Escape_controls(told.Text));
                break;
            case DiagnosticKind::IdsRepeated:
            case DiagnosticKind::IdsEmpty:
                ids_.push_back(Ids_text(told));
                break;
            default:  // a line too, or a note the result shows
                break;
        }
    }
    const std::vector<std::string>& Shape() const { return shape_; }
    const std::vector<std::string>& Ids() const { return ids_; }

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
    std::vector<std::string> shape_;
    std::vector<std::string> ids_;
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

// Runs the batch scorer over the records into the sink made for the input's shape.
// rowsCounted: the source's lines are a table's row numbers.
void Run_scorer(RecordSource& source, bool rowsCounted, const TableOptions& options,
                const BatchScorer::SinkMaker& makeSink, bool report, CallNotes& notes) {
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
    batch.VisitColumn = options.Visit;
    batch.TestVisit = options.TestVisit;
    batch.RetestVisits = options.RetestVisits;
    batch.ReportId = options.ReportId;
    // The remedies in the binding's own words (diagnostic_words.hpp), not the command line's.
    batch.Words = [frontEnd = options.Words,
                   input = rowsCounted ? PackageInput::Frame : PackageInput::File](
                      const Remedy& remedy) { return Remedy_words(remedy, frontEnd, input); };
    Messages messages(rowsCounted);
    int status = 0;
    {
        const CollectedWarnings warnings(notes.Warnings);
        status = BatchScorer(batch).Run(source, makeSink, messages, options.Poll);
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
    notes.Shape = messages.Shape();
    notes.Ids = messages.Ids();
}

// The sink of one run: ColumnSink in the form the run writes (the long form read back is written
// in the long form), its id and carried columns the caller's when inputApart.
class ColumnSinkMaker {
  public:
    ColumnSinkMaker(ColumnStore& store, bool inputApart) : store_(store), inputApart_(inputApart) {}
    BatchScorer::SinkMaker Maker() {
        return [this](const BatchOptions& batch) {
            sink_.emplace(store_, batch.Long, inputApart_);
            return &*sink_;
        };
    }

  private:
    ColumnStore& store_;
    bool inputApart_;
    std::optional<ColumnSink> sink_;
};

// The report's own sink, whatever the input's shape.
BatchScorer::SinkMaker Report_maker(ReportSink& sink) {
    return [&sink](const BatchOptions&) { return &sink; };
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

bool Rows_follow_table(const std::vector<TableColumn>& table, const TableOptions& options) {
    if (!options.Visit.empty()) return false;
    std::vector<std::string> header;
    header.reserve(table.size());
    for (const TableColumn& column : table) header.push_back(column.Name);
    return !Is_long_form_header(header, Header_rules_of(options).IdColumn);
}

void Score_table(std::vector<TableColumn> table, const TableOptions& options, ColumnStore& store,
                 CallNotes& notes) {
    ColumnSinkMaker sinks(store, Rows_follow_table(table, options));
    FrameSource source = Table_source(std::move(table), options);
    Run_scorer(source, true, options, sinks.Maker(), false, notes);
}

void Score_file(const std::string& path, const TableOptions& options, ColumnStore& store,
                CallNotes& notes) {
    FileSource file(path, options);
    ColumnSinkMaker sinks(store, false);
    Run_scorer(file.Source(), false, options, sinks.Maker(), false, notes);
}

std::vector<std::string> Report_file(const std::string& path, const TableOptions& options,
                                     CallNotes& notes) {
    FileSource file(path, options);
    std::ostringstream out;
    ReportSink sink(out);
    Run_scorer(file.Source(), false, options, Report_maker(sink), true, notes);
    return Lines_of(out.str());
}

std::vector<std::string> Report_table(std::vector<TableColumn> table, const TableOptions& options,
                                      CallNotes& notes) {
    FrameSource source = Table_source(std::move(table), options);
    std::ostringstream out;
    ReportSink sink(out);
    Run_scorer(source, true, options, Report_maker(sink), true, notes);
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
