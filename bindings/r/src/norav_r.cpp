// The engine as the R package calls it (.Call entry points, registered below); R/norav.R turns
// what they give into data frames.

#define RCPP_USE_UNWIND_PROTECT
#include <Rcpp.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/frame_source.hpp"
#include "table_scoring.hpp"
#include "tables/text_decoder.hpp"

namespace norav {
namespace {

// The columns of a data frame as R/norav.R hands them over, viewed where R holds them (the call's
// arguments keep them alive): doubles (NA and NaN missing), integers (NA_integer_ missing) or
// character vectors (NA already empty). texts holds the views of the character vectors' cells.
std::vector<TableColumn> Table_of(SEXP cells, SEXP names,
                                  std::vector<std::vector<std::string_view>>& texts) {
    const Rcpp::List columns(cells);
    const Rcpp::CharacterVector columnNames(names);
    std::vector<TableColumn> table;
    texts.reserve(static_cast<std::size_t>(columns.size()));
    for (R_xlen_t i = 0; i < columns.size(); ++i) {
        TableColumn column;
        column.Name = Rcpp::as<std::string>(columnNames[i]);
        SEXP values = columns[i];
        const auto count = static_cast<std::size_t>(Rf_xlength(values));
        if (TYPEOF(values) == REALSXP) {
            column.Cells = std::span<const double>(REAL(values), count);
        } else if (TYPEOF(values) == INTSXP) {
            // R's NA_integer_ is the smallest int, which the engine reads as missing.
            if (NA_INTEGER != IntMissing)
                throw Rcpp::exception("NA_integer_ is not INT_MIN", false);
            column.Cells = std::span<const int>(INTEGER(values), count);
        } else if (TYPEOF(values) == STRSXP) {
            std::vector<std::string_view>& views = texts.emplace_back();
            views.reserve(count);
            for (std::size_t r = 0; r < count; ++r) {
                SEXP text = STRING_ELT(values, static_cast<R_xlen_t>(r));
                views.emplace_back(CHAR(text), static_cast<std::size_t>(LENGTH(text)));
            }
            column.Cells = std::span<const std::string_view>(views);
        } else {
            throw Rcpp::exception("a column reached the engine neither numbers nor text", false);
        }
        table.push_back(std::move(column));
    }
    return table;
}

// The call's options as R/norav.R hands them over, checked there: a list of the TableOptions by
// their R names.
TableOptions Options_of(SEXP given, bool isLong) {
    const Rcpp::List list(given);
    TableOptions options;
    if (!Rf_isNull(list["na_only"])) {
        options.MissingTexts = Rcpp::as<std::vector<std::string>>(list["na_only"]);
    }
    options.ExtraMissingTexts = Rcpp::as<std::vector<std::string>>(list["na"]);
    options.IdColumn = Rcpp::as<std::string>(list["id"]);
    options.Carry = Rcpp::as<std::vector<std::string>>(list["carry"]);
    options.DecimalComma = Rcpp::as<bool>(list["decimal_comma"]);
    options.Encoding = Rcpp::as<std::string>(list["encoding"]);
    options.Skip = static_cast<std::uint64_t>(Rcpp::as<double>(list["skip"]));
    const auto delimiter = Rcpp::as<std::string>(list["delimiter"]);
    options.Delimiter = delimiter.empty() ? '\0' : delimiter.front();
    options.Sheet = Rcpp::as<std::string>(list["sheet"]);
    options.Visit = Rcpp::as<std::string>(list["visit"]);
    options.TestVisit = Rcpp::as<std::string>(list["test_visit"]);
    options.RetestVisits = Rcpp::as<std::vector<std::string>>(list["retest_visit"]);
    options.ReportId = Rcpp::as<bool>(list["report_id"]);
    options.Long = isLong;
    options.Words = FrontEnd::R;
    options.Threads =
        Rf_isNull(list["threads"]) ? Default_threads() : Rcpp::as<int>(list["threads"]);
    // R's interrupt check, through R_ToplevelExec: an interrupt comes out of the call as a C++
    // exception, once every thread has ended, and END_RCPP raises it in R.
    options.Poll = [] { Rcpp::checkUserInterrupt(); };
    return options;
}

Rcpp::CharacterVector Utf8_texts(const std::vector<std::string>& texts) {
    Rcpp::CharacterVector out(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) out[i] = Rcpp::String(texts[i], CE_UTF8);
    return out;
}

// A report's lines, as UTF-8 strings, with the warnings raised while it was made and the notes
// on how its rows were made.
Rcpp::List Lines_list(const std::vector<std::string>& lines, const CallNotes& notes) {
    return Rcpp::List::create(Rcpp::Named("lines") = Utf8_texts(lines),
                              Rcpp::Named("warnings") = Utf8_texts(notes.Warnings),
                              Rcpp::Named("rejected") = Rcpp::String(notes.RejectedRows, CE_UTF8),
                              Rcpp::Named("shape") = Utf8_texts(notes.Shape),
                              Rcpp::Named("ids") = Utf8_texts(notes.Ids));
}

// The scored rows written straight into R vectors as they come, in order, on R's thread: a
// double vector per number column (NA for an empty cell, as read.csv reads it), a character
// vector per text column, NULL for a column that repeats an input column. A table's count of
// rows is known, so its vectors are made whole at once; a file's grow.
class RColumns : public ColumnStore {
  public:
    // rows: the rows to come, when known.
    explicit RColumns(std::optional<std::size_t> rows) : known_(rows) {}

    void Begin(const std::vector<TypedColumn>& columns) override {
        columns_ = columns;
        const std::size_t rows = known_.value_or(0);
        vectors_ = Rcpp::List(columns.size());
        grown_.assign(columns.size(), {});
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].InputColumn >= 0) continue;
            (columns[i].Kind == CellKind::Number ? numbers_ : texts_).push_back(i);
            if (!known_) continue;
            if (columns[i].Kind == CellKind::Number) {
                // Not cleared first: every cell is written as the rows come.
                vectors_[i] = Rf_allocVector(REALSXP, static_cast<R_xlen_t>(rows));
            } else {
                vectors_[i] = Rcpp::CharacterVector(static_cast<R_xlen_t>(rows));
            }
        }
    }

    void Add(std::size_t rows, std::span<const double> numbers,
             std::span<std::string> texts) override {
        // An R error (no memory, a nul in a text) would jump over the threads still running:
        // it comes as a C++ exception instead and is raised again once they are joined.
        Rcpp::unwindProtect([&]() -> SEXP {
            for (std::size_t r = 0; r < rows; ++r) {
                for (std::size_t j = 0; j < numbers_.size(); ++j) {
                    Set_number(numbers_[j], numbers[r * numbers_.size() + j]);
                }
                for (std::size_t j = 0; j < texts_.size(); ++j) {
                    Set_text(texts_[j], texts[r * texts_.size() + j]);
                }
                ++rows_;
            }
            return R_NilValue;
        });
    }

    // The columns by kind: numbers, text, or NULL with its input column (1-based) in inputs,
    // whose values each stand for per_row rows; follows: the rows are the table's, in its order.
    Rcpp::List Result(const CallNotes& notes, std::size_t perRow, bool follows) {
        Rcpp::CharacterVector names(columns_.size());
        Rcpp::IntegerVector inputs(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            names[i] = Rcpp::String(columns_[i].Name, CE_UTF8);
            inputs[i] = columns_[i].InputColumn + 1;
            if (known_ || columns_[i].InputColumn >= 0) continue;
            Grown& grown = grown_[i];
            if (columns_[i].Kind == CellKind::Number) {
                vectors_[i] = Rcpp::NumericVector(grown.Numbers.begin(), grown.Numbers.end());
            } else {
                vectors_[i] = Utf8_texts(grown.Texts);
            }
            grown = {};
        }
        return Rcpp::List::create(
            Rcpp::Named("columns") = vectors_, Rcpp::Named("names") = names,
            Rcpp::Named("inputs") = inputs, Rcpp::Named("rows") = static_cast<double>(rows_),
            Rcpp::Named("per_row") = static_cast<double>(perRow), Rcpp::Named("follows") = follows,
            Rcpp::Named("warnings") = Utf8_texts(notes.Warnings),
            Rcpp::Named("rejected") = Rcpp::String(notes.RejectedRows, CE_UTF8),
            Rcpp::Named("shape") = Utf8_texts(notes.Shape),
            Rcpp::Named("ids") = Utf8_texts(notes.Ids));
    }

  private:
    struct Grown {
        std::vector<double> Numbers;
        std::vector<std::string> Texts;
    };

    void Set_number(std::size_t column, double value) {
        if (std::isnan(value)) value = NA_REAL;
        if (!known_) {
            grown_[column].Numbers.push_back(value);
            return;
        }
        REAL(VECTOR_ELT(vectors_, static_cast<R_xlen_t>(column)))[rows_] = value;
    }
    void Set_text(std::size_t column, std::string& text) {
        if (!known_) {
            grown_[column].Texts.push_back(std::move(text));
            return;
        }
        SET_STRING_ELT(VECTOR_ELT(vectors_, static_cast<R_xlen_t>(column)),
                       static_cast<R_xlen_t>(rows_),
                       Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8));
    }

    std::optional<std::size_t> known_;
    std::vector<TypedColumn> columns_;
    Rcpp::List vectors_;
    std::vector<Grown> grown_;
    std::vector<std::size_t> numbers_;
    std::vector<std::size_t> texts_;
    R_xlen_t rows_ = 0;
};

std::size_t Rows_of(SEXP cells) {
    const Rcpp::List columns(cells);
    return columns.size() == 0 ? 0 : static_cast<std::size_t>(Rf_xlength(columns[0]));
}

}  // namespace
}  // namespace norav

extern "C" SEXP norav_score_table(SEXP cells, SEXP names, SEXP options, SEXP isLong) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    const bool longForm = Rcpp::as<bool>(isLong);
    const std::size_t perRow = longForm ? MeasureCount : 1;
    std::vector<std::vector<std::string_view>> texts;
    std::vector<TableColumn> table = Table_of(cells, names, texts);
    const TableOptions given = Options_of(options, longForm);
    // Rows made of several (paired visits, the long form) are counted as they come.
    const bool follows = Rows_follow_table(table, given);
    RColumns store(follows ? std::optional<std::size_t>(Rows_of(cells) * perRow) : std::nullopt);
    try {
        Score_table(std::move(table), given, store, notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    return store.Result(notes, perRow, follows);
    END_RCPP
}

// A file read as norav-score reads it (its delimiter and decimal commas found as there).
extern "C" SEXP norav_score_file(SEXP path, SEXP options, SEXP isLong) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    const bool longForm = Rcpp::as<bool>(isLong);
    RColumns store(std::nullopt);
    try {
        Score_file(Rcpp::as<std::string>(path), Options_of(options, longForm), store, notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    return store.Result(notes, longForm ? MeasureCount : 1, false);
    END_RCPP
}

extern "C" SEXP norav_report_file(SEXP path, SEXP options) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    std::vector<std::string> lines;
    try {
        lines = Report_file(Rcpp::as<std::string>(path), Options_of(options, false), notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    return Lines_list(lines, notes);
    END_RCPP
}

extern "C" SEXP norav_report_table(SEXP cells, SEXP names, SEXP options) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    std::vector<std::string> lines;
    try {
        std::vector<std::vector<std::string_view>> texts;
        lines = Report_table(Table_of(cells, names, texts), Options_of(options, false), notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    return Lines_list(lines, notes);
    END_RCPP
}

// The bounds and names the R code checks its arguments against before it calls the engine.
extern "C" SEXP norav_option_bounds() {
    BEGIN_RCPP
    using namespace norav;
    return Rcpp::List::create(Rcpp::Named("max_skip") = static_cast<double>(MaxSkip),
                              Rcpp::Named("max_threads") = MaxThreads,
                              Rcpp::Named("encodings") = std::string(TextEncodingNames));
    END_RCPP
}

// A number as the scorer reads it from a data frame: its shortest digits, in plain notation.
extern "C" SEXP norav_number_text(SEXP value) {
    BEGIN_RCPP
    return Rcpp::wrap(norav::Number_cell_text(Rcpp::as<double>(value)));
    END_RCPP
}

extern "C" SEXP norav_encoding_known(SEXP name) {
    BEGIN_RCPP
    return Rcpp::wrap(norav::Text_encoding_named(Rcpp::as<std::string>(name)).has_value());
    END_RCPP
}

extern "C" SEXP norav_self_test_failure() {
    BEGIN_RCPP
    const auto& failure = norav::Self_test_result();
    if (!failure) return R_NilValue;
    return Rcpp::wrap(*failure);
    END_RCPP
}

extern "C" SEXP norav_default_missing_texts() {
    BEGIN_RCPP
    return Rcpp::wrap(norav::Default_missing_texts());
    END_RCPP
}

extern "C" SEXP norav_measures() {
    BEGIN_RCPP
    std::vector<std::string> keys;
    std::vector<std::string> captions;
    std::vector<double> maxima;
    for (const norav::MeasureRow& row : norav::Measure_rows()) {
        keys.push_back(row.Key);
        captions.push_back(row.Caption);
        maxima.push_back(row.MaxScore);
    }
    // The list has no names, so the R side must pick by position: keys, captions, maxima. Index i
    // in each of them belongs to the same measure.
    return Rcpp::List::create(keys, captions, maxima);
    END_RCPP
}

namespace {
const R_CallMethodDef CallEntries[] = {
    {"C_norav_score_table", reinterpret_cast<DL_FUNC>(&norav_score_table), 4},
    {"C_norav_report_table", reinterpret_cast<DL_FUNC>(&norav_report_table), 3},
    {"C_norav_score_file", reinterpret_cast<DL_FUNC>(&norav_score_file), 3},
    {"C_norav_report_file", reinterpret_cast<DL_FUNC>(&norav_report_file), 2},
    {"C_norav_option_bounds", reinterpret_cast<DL_FUNC>(&norav_option_bounds), 0},
    {"C_norav_encoding_known", reinterpret_cast<DL_FUNC>(&norav_encoding_known), 1},
    {"C_norav_number_text", reinterpret_cast<DL_FUNC>(&norav_number_text), 1},
    {"C_norav_self_test_failure", reinterpret_cast<DL_FUNC>(&norav_self_test_failure), 0},
    {"C_norav_measures", reinterpret_cast<DL_FUNC>(&norav_measures), 0},
    {"C_norav_default_missing_texts", reinterpret_cast<DL_FUNC>(&norav_default_missing_texts), 0},
    {nullptr, nullptr, 0},
};
}  // namespace

extern "C" void R_init_norav(DllInfo* info) {
    R_registerRoutines(info, nullptr, CallEntries, nullptr, nullptr);
    // With FALSE, R looks entry points up only in the registered table and does not search the
    // library's symbols.
    R_useDynamicSymbols(info, FALSE);
}
