// The engine as the R package calls it (.Call entry points, registered below); R/norav.R turns
// what they give into data frames.

#include <Rcpp.h>

#include <cmath>
#include <string>
#include <vector>

#include "table_scoring.hpp"

namespace norav {
namespace {

// The columns of a data frame as R/norav.R hands them over: doubles or integers, written as
// numbers (Number_cell_text: never an exponent), or character vectors.
std::vector<TableColumn> Table_of(SEXP cells, SEXP names) {
    const Rcpp::List columns(cells);
    const Rcpp::CharacterVector columnNames(names);
    std::vector<TableColumn> table;
    for (R_xlen_t i = 0; i < columns.size(); ++i) {
        TableColumn column;
        column.Name = Rcpp::as<std::string>(columnNames[i]);
        SEXP values = columns[i];
        if (TYPEOF(values) == REALSXP) {
            const Rcpp::NumericVector numbers(values);
            std::vector<double> cellsOf(numbers.begin(), numbers.end());
            // NA and NaN alike are missing.
            for (double& value : cellsOf) {
                if (std::isnan(value)) value = std::nan("");
            }
            column.Cells = std::move(cellsOf);
        } else if (TYPEOF(values) == INTSXP) {
            const Rcpp::IntegerVector numbers(values);
            std::vector<double> cellsOf;
            cellsOf.reserve(static_cast<std::size_t>(numbers.size()));
            for (const int value : numbers) {
                cellsOf.push_back(value == NA_INTEGER ? std::nan("") : value);
            }
            column.Cells = std::move(cellsOf);
        } else {
            column.Cells = Rcpp::as<std::vector<std::string>>(values);
        }
        table.push_back(std::move(column));
    }
    return table;
}

TableOptions Options_of(SEXP missing, SEXP id, bool isLong = false) {
    TableOptions options;
    options.MissingTexts = Rcpp::as<std::vector<std::string>>(missing);
    const Rcpp::CharacterVector idName(id);
    if (idName.size() > 0) options.IdColumn = Rcpp::as<std::string>(idName[0]);
    options.Long = isLong;
    options.Words = FrontEnd::R;
    return options;
}

Rcpp::NumericVector Numbers(const std::vector<double>& values) {
    Rcpp::NumericVector numbers(values.begin(), values.end());
    // An empty number cell is NA, as read.csv reads it.
    for (R_xlen_t i = 0; i < numbers.size(); ++i) {
        if (std::isnan(numbers[i])) numbers[i] = NA_REAL;
    }
    return numbers;
}

Rcpp::CharacterVector Utf8_texts(const std::vector<std::string>& texts) {
    Rcpp::CharacterVector out(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) out[i] = Rcpp::String(texts[i], CE_UTF8);
    return out;
}

// A report's lines, as UTF-8 strings, with the warnings raised while it was made.
Rcpp::List Lines_list(const std::vector<std::string>& lines, const CallNotes& notes) {
    return Rcpp::List::create(Rcpp::Named("lines") = Utf8_texts(lines),
                              Rcpp::Named("warnings") = Utf8_texts(notes.Warnings),
                              Rcpp::Named("rejected") = Rcpp::String(notes.RejectedRows, CE_UTF8));
}

}  // namespace
}  // namespace norav

namespace norav {
namespace {

// The columns by kind: numbers, text, or NULL with its input column (1-based) in inputs, whose
// values each stand for per_row rows.
Rcpp::List Scored_list(const ScoredTable& scored, const CallNotes& notes) {
    Rcpp::List columns(scored.Columns.size());
    Rcpp::CharacterVector columnNames(scored.Columns.size());
    Rcpp::IntegerVector inputs(scored.Columns.size());
    for (std::size_t i = 0; i < scored.Columns.size(); ++i) {
        const ScoredColumn& column = scored.Columns[i];
        columnNames[i] = Rcpp::String(column.Name, CE_UTF8);
        inputs[i] = column.ColumnKind == ScoredColumn::Kind::Input ? column.InputColumn + 1 : 0;
        if (column.ColumnKind == ScoredColumn::Kind::Number) {
            columns[i] = Numbers(column.Numbers);
        } else if (column.ColumnKind == ScoredColumn::Kind::Text) {
            columns[i] = Utf8_texts(column.Texts);
        }
    }
    return Rcpp::List::create(Rcpp::Named("columns") = columns, Rcpp::Named("names") = columnNames,
                              Rcpp::Named("inputs") = inputs,
                              Rcpp::Named("rows") = static_cast<double>(scored.Rows),
                              Rcpp::Named("per_row") = static_cast<double>(scored.RowsPerInputRow),
                              Rcpp::Named("warnings") = Utf8_texts(notes.Warnings),
                              Rcpp::Named("rejected") = Rcpp::String(notes.RejectedRows, CE_UTF8));
}

}  // namespace
}  // namespace norav

extern "C" SEXP norav_score_table(SEXP cells, SEXP names, SEXP missing, SEXP id, SEXP isLong) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    try {
        const ScoredTable scored = Score_table(
            Table_of(cells, names), Options_of(missing, id, Rcpp::as<bool>(isLong)), notes);
        return Scored_list(scored, notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    END_RCPP
}

// A CSV file read as norav-score reads it (its delimiter and decimal commas found as there).
extern "C" SEXP norav_score_file(SEXP path, SEXP missing, SEXP id, SEXP isLong) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    try {
        const ScoredTable scored = Score_file(
            Rcpp::as<std::string>(path), Options_of(missing, id, Rcpp::as<bool>(isLong)), notes);
        return Scored_list(scored, notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    END_RCPP
}

extern "C" SEXP norav_report_file(SEXP path, SEXP missing, SEXP id) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    std::vector<std::string> lines;
    try {
        lines = Report_file(Rcpp::as<std::string>(path), Options_of(missing, id), notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    return Lines_list(lines, notes);
    END_RCPP
}

extern "C" SEXP norav_report_table(SEXP cells, SEXP names, SEXP missing, SEXP id) {
    BEGIN_RCPP
    using namespace norav;
    CallNotes notes;
    std::vector<std::string> lines;
    try {
        lines = Report_table(Table_of(cells, names), Options_of(missing, id), notes);
    } catch (const TableError& e) {
        throw Rcpp::exception(e.what(), false);
    }
    return Lines_list(lines, notes);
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
    return Rcpp::List::create(keys, captions, maxima);
    END_RCPP
}

namespace {
const R_CallMethodDef CallEntries[] = {
    {"C_norav_score_table", reinterpret_cast<DL_FUNC>(&norav_score_table), 5},
    {"C_norav_report_table", reinterpret_cast<DL_FUNC>(&norav_report_table), 4},
    {"C_norav_score_file", reinterpret_cast<DL_FUNC>(&norav_score_file), 4},
    {"C_norav_report_file", reinterpret_cast<DL_FUNC>(&norav_report_file), 3},
    {"C_norav_self_test_failure", reinterpret_cast<DL_FUNC>(&norav_self_test_failure), 0},
    {"C_norav_measures", reinterpret_cast<DL_FUNC>(&norav_measures), 0},
    {"C_norav_default_missing_texts", reinterpret_cast<DL_FUNC>(&norav_default_missing_texts), 0},
    {nullptr, nullptr, 0},
};
}  // namespace

extern "C" void R_init_norav(DllInfo* info) {
    R_registerRoutines(info, nullptr, CallEntries, nullptr, nullptr);
    R_useDynamicSymbols(info, FALSE);
}
