#include "table_scoring.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "batch/batch_scorer.hpp"
#include "batch/input_columns.hpp"
#include "batch/progress.hpp"
#include "batch/score_cell.hpp"
#include "numeric/number_text.hpp"
#include "numeric/warning_sink.hpp"
#include "outcome/output_columns.hpp"
#include "scoring/self_test.hpp"
#include "tables/csv_reader.hpp"
#include "tables/record_source.hpp"
#include "tables/text_lines.hpp"

// The report's digits depend on the exact widths of the arithmetic.
#ifdef __FAST_MATH__
#error "the engine must not be built with -ffast-math"
#endif

namespace norav {

namespace {

constexpr std::string_view ScorerPrefix = "norav-score: ";

// The id column named by the caller, unless it is the scorer's own: a table without an id
// column is scored all the same.
HeaderRules Header_rules_of(const TableOptions& options) {
    HeaderRules rules;
    if (!options.IdColumn.empty() && Column_key(options.IdColumn) != "id") {
        rules.IdColumn = options.IdColumn;
    }
    return rules;
}

std::size_t Column_length(const TableCells& cells) {
    return std::visit([](const auto& values) { return values.size(); }, cells);
}

// The records of a table: the header, then one record a row. A row is never blank, so every
// row of the table has its output row, even one whose cells are all empty.
class TableSource : public RecordSource {
  public:
    explicit TableSource(const std::vector<TableColumn>& table) : table_(table) {
        for (const TableColumn& column : table_) {
            if (Column_length(column.Cells) != Rows()) {
                throw TableError("the columns are not all of one length");
            }
        }
    }

    std::size_t Rows() const { return table_.empty() ? 0 : Column_length(table_[0].Cells); }

    bool Next(CsvRecord& record) override {
        record.Fields.clear();
        record.Error.clear();
        record.Blank = false;
        if (next_ > Rows()) return false;
        // The header is record 0, so that a row's line is its row number.
        record.Line = record.LastLine = next_;
        for (const TableColumn& column : table_) {
            if (next_ == 0) {
                record.Fields.push_back(column.Name);
            } else {
                record.Fields.push_back(Cell_text(column.Cells, next_ - 1));
            }
            bytes_ += record.Fields.back().size();
        }
        ++next_;
        return true;
    }

    std::uint64_t Bytes_read() const override { return bytes_; }
    std::string Error_prefix() const override { return {}; }

  private:
    static std::string Cell_text(const TableCells& cells, std::size_t row) {
        if (const auto* texts = std::get_if<std::vector<std::string>>(&cells)) return (*texts)[row];
        return Number_cell_text(std::get<std::vector<double>>(cells)[row]);
    }

    const std::vector<TableColumn>& table_;
    std::size_t next_ = 0;
    std::uint64_t bytes_ = 0;
};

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

    void Print_line(const std::string& line) override {
        std::string kept = Escape_controls(line);
        if (kept.starts_with(ScorerPrefix)) kept.erase(0, ScorerPrefix.size());
        lines_.push_back(std::move(kept));
    }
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

// Collects the numerical routines' warnings while one call lasts.
class CollectedWarnings : public ScopedWarningHandler {
  public:
    explicit CollectedWarnings(std::vector<std::string>& warnings)
        : ScopedWarningHandler([&warnings](const std::string& message) {
              warnings.push_back("warning: " + message);
          }) {}
};

// Runs the batch scorer over the records; the output text. rowsCounted: the source's lines are a
// table's row numbers.
std::string Run_scorer(RecordSource& source, bool rowsCounted, const TableOptions& options,
                       OutputFormat format, CallNotes& notes) {
    if (const auto& failure = Self_test_result()) throw TableError(Self_test_message(*failure));
    BatchOptions batch;
    batch.Format = format;
    batch.Threads = 0;  // the caller's thread alone: R and Python are not to be entered twice
    batch.Long = options.Long;
    if (options.MissingTexts) batch.MissingTexts = *options.MissingTexts;
    batch.Columns = Header_rules_of(options);
    // The remedies in the binding's own words (diagnostic_words.hpp), not the command line's.
    batch.Words = [frontEnd = options.Words](const Remedy& remedy) {
        return Remedy_words(remedy, frontEnd);
    };
    std::ostringstream out;
    Messages messages(rowsCounted);
    int status = 0;
    {
        const CollectedWarnings warnings(notes.Warnings);
        status = BatchScorer(batch).Run(source, out, messages);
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
    notes.RejectedRows = messages.Rejected_rows(format == OutputFormat::Report);
    return out.str();
}

// A statistic's cell: empty, or the 17 digits the scorer writes.
double Number_of(const std::string& text) {
    if (text.empty()) return std::nan("");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw TableError("the scorer wrote \"" + text + "\" in a number column");
    }
    return value;
}

// An entered score's cell, echoed as it was read ("000030", "30.50", "-0", "12a" in a rejected
// row): the nearest double when it is a decimal number (a minus sign, digits with at most one
// point), so that a number a table handed over comes back as it was; nothing when it is not one
// (an infinity, NaN or exponent is not) or is too large for a double. One too small for a double
// is zero with its sign, as the scorer reads it.
std::optional<double> Entered_number(const std::string& text) {
    const std::string_view digits = std::string_view(text).substr(text.starts_with('-') ? 1 : 0);
    if (digits.find_first_not_of("0123456789.") != std::string_view::npos ||
        digits.find_first_of("0123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;  // a second point
    if (error == std::errc::result_out_of_range) {
        // Out of range below 1 is too small (it rounds to zero), else too large.
        if (digits.substr(0, digits.find('.')).find_first_not_of('0') != std::string_view::npos) {
            return std::nullopt;
        }
        return text.starts_with('-') ? -0.0 : 0.0;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

// Where the id and the carried columns stand in the input table.
struct InputPlaces {
    int Id = -1;
    std::vector<int> Carried;
};

// What one of the output's own columns holds.
struct OwnColumn {
    CellKind Kind = CellKind::Text;
    bool Entered = false;  // an entered score, echoed as read
    bool Status = false;
};

// The output's own columns, in the order they come with the carried columns left out: the row's,
// then each measure's; or in the long form the measure and its columns among the row's.
std::vector<OwnColumn> Own_columns(bool isLong) {
    std::vector<OwnColumn> own;
    const auto appendMeasureColumns = [&own] {
        for (std::size_t i = 0; i < MeasureColumns.size(); ++i) {
            own.push_back({MeasureColumns[i].Kind, i < EnteredColumnCount, false});
        }
    };
    for (std::size_t i = 0; i < RowColumns.size(); ++i) {
        if (isLong && i == LongMeasureAt) {
            own.push_back({});  // the measure's key
            appendMeasureColumns();
        }
        own.push_back({RowColumns[i].Kind, false, RowColumns[i].Name == StatusColumn});
    }
    for (int k = 1; k <= MeasureCount && !isLong; ++k) appendMeasureColumns();
    return own;
}

// The next record of the scorer's CSV, whole. The reader keeps only a part of a record that
// passes its bounds (fields, bytes) and says so: the table is refused then, naming the bound,
// rather than handed back with cells or columns missing. scored: what has been read so far.
bool Next_whole(CsvReader& reader, CsvRecord& record, const ScoredTable& scored) {
    const auto refused = [&](const std::string& why) {
        const std::string where =
            scored.Columns.empty()
                ? "its header"
                : "its row for row " + std::to_string(scored.Rows / scored.RowsPerInputRow + 1);
        return TableError(
            "the scored table cannot be handed back whole: " + where + " is " + why +
            " (a bound of the CSV reader it is read back through" +
            (scored.Columns.empty() ? "; leave out columns that need not be carried)" : ")"));
    };
    try {
        if (!reader.Next(record)) return false;
    } catch (const InputError& e) {
        throw refused(std::string("too long (") + e.what() + ")");
    }
    if (!record.Error.empty()) throw refused("a " + record.Error);
    return true;
}

// The scorer's CSV as typed columns. The output's own columns and the measures' are told apart
// by the output column table; what lies between them is carried. With places, the id and the
// carried columns name the input columns they repeat; without, they are text.
ScoredTable Read_scored(const std::string& csv, const InputPlaces* places, bool isLong) {
    std::istringstream in(csv);
    CsvReader reader(in, ',');
    CsvRecord record;
    ScoredTable scored;
    if (isLong) scored.RowsPerInputRow = MeasureCount;
    if (!Next_whole(reader, record, scored)) throw TableError("the scorer wrote no header");
    const std::vector<OwnColumn> own = Own_columns(isLong);
    if (record.Fields.size() < own.size()) throw TableError("the scorer wrote a short header");
    const std::size_t carried = record.Fields.size() - own.size();
    std::vector<bool> entered(record.Fields.size(), false);
    std::size_t statusAt = 0;
    for (std::size_t i = 0; i < record.Fields.size(); ++i) {
        ScoredColumn column;
        column.Name = record.Fields[i];
        const bool isCarried = i >= CarriedAfter && i < CarriedAfter + carried;
        const std::size_t at = i < CarriedAfter ? i : i - carried;  // among the own columns
        if (places != nullptr && isCarried) {
            column.ColumnKind = ScoredColumn::Kind::Input;
            column.InputColumn = places->Carried.at(i - CarriedAfter);
        } else if (places != nullptr && i == 0 && places->Id >= 0) {
            column.ColumnKind = ScoredColumn::Kind::Input;
            column.InputColumn = places->Id;
        } else if (!isCarried && own[at].Kind == CellKind::Number) {
            column.ColumnKind = ScoredColumn::Kind::Number;
            entered[i] = own[at].Entered;
        }
        if (!isCarried && own[at].Status) statusAt = i;
        scored.Columns.push_back(std::move(column));
    }
    // A rejected row keeps its score cells, so that scoring the table again rejects it again. A
    // cell that is no number (12a) cannot be kept in a number column, and the row scored again
    // with only its other cells could pass: all of its score cells are left empty then, and the
    // scorer rejects a row of an earlier run's output that holds none by its status and message.
    std::size_t inputRowStart = 0;  // the first output row of the input row being read
    bool rejected = false;
    bool lostCell = false;
    while (Next_whole(reader, record, scored)) {
        if (record.Fields.size() != scored.Columns.size()) {
            throw TableError("the scorer wrote a row of " + std::to_string(record.Fields.size()) +
                             " cells");
        }
        const bool rowRejected = record.Fields[statusAt] == RejectedStatus;
        for (std::size_t i = 0; i < record.Fields.size(); ++i) {
            ScoredColumn& column = scored.Columns[i];
            const std::string& text = record.Fields[i];
            if (entered[i] && !text.empty()) {
                const std::optional<double> value = Entered_number(text);
                if (!value && !rowRejected) {
                    throw TableError("the scorer wrote \"" + text + "\" as a score it took");
                }
                lostCell = lostCell || !value;
                column.Numbers.push_back(value.value_or(std::nan("")));
            } else if (column.ColumnKind == ScoredColumn::Kind::Number) {
                column.Numbers.push_back(Number_of(text));
            } else if (column.ColumnKind == ScoredColumn::Kind::Text) {
                column.Texts.push_back(std::move(record.Fields[i]));
            }
        }
        rejected = rejected || rowRejected;
        if (++scored.Rows % scored.RowsPerInputRow != 0) continue;
        if (rejected && lostCell) {
            for (std::size_t i = 0; i < entered.size(); ++i) {
                if (!entered[i]) continue;
                std::vector<double>& numbers = scored.Columns[i].Numbers;
                std::fill(numbers.begin() + static_cast<std::ptrdiff_t>(inputRowStart),
                          numbers.end(), std::nan(""));
            }
        }
        inputRowStart = scored.Rows;
        rejected = lostCell = false;
    }
    return scored;
}

// A CSV file read as norav-score reads it, the delimiter found from its header.
class FileSource {
  public:
    explicit FileSource(const std::string& path)
        : file_(path, std::ios::binary), reader_(file_, '\0') {
        if (!file_) throw TableError("cannot read " + path);
    }
    RecordSource& Source() { return reader_; }

  private:
    std::ifstream file_;
    CsvReader reader_;
};

std::vector<std::string> Lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::string Number_cell_text(double value) {
    if (std::isnan(value)) return {};
    // Not a score: the scorer rejects the row and names the cell.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return Shortest_plain_digits(value);
}

std::vector<std::string> Default_missing_texts() { return CellRules::Default_missing_texts(); }

ScoredTable Score_table(const std::vector<TableColumn>& table, const TableOptions& options,
                        CallNotes& notes) {
    TableSource source(table);
    const std::string csv = Run_scorer(source, true, options, OutputFormat::Csv, notes);

    // Which input columns the id and the carried columns are, found from the same header as the
    // scorer finds them: a row whose cells are their own positions gives the id's.
    std::vector<std::string> header;
    std::vector<std::string> positions;
    for (const TableColumn& column : table) {
        header.push_back(column.Name);
        positions.push_back(std::to_string(positions.size()));
    }
    const InputColumns columns(header, {}, Header_rules_of(options));
    const std::string_view idCell = columns.Id(positions);
    InputPlaces places;
    places.Id = idCell.empty() ? -1 : std::stoi(std::string(idCell));
    places.Carried = columns.Carried();
    return Read_scored(csv, &places, options.Long);
}

ScoredTable Score_file(const std::string& path, const TableOptions& options, CallNotes& notes) {
    FileSource file(path);
    const std::string csv = Run_scorer(file.Source(), false, options, OutputFormat::Csv, notes);
    return Read_scored(csv, nullptr, options.Long);
}

std::vector<std::string> Report_file(const std::string& path, const TableOptions& options,
                                     CallNotes& notes) {
    FileSource file(path);
    return Lines_of(Run_scorer(file.Source(), false, options, OutputFormat::Report, notes));
}

std::vector<std::string> Report_table(const std::vector<TableColumn>& table,
                                      const TableOptions& options, CallNotes& notes) {
    TableSource source(table);
    return Lines_of(Run_scorer(source, true, options, OutputFormat::Report, notes));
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
