/*
 * Turns scored rows into typed cells and passes them to a column store, in a wide form (one line
 * per row) or a long one (one line per measure). Begin or Begin_input fixes the column list first;
 * Prepare then fills each batch's flat Numbers and Texts, and Add hands these over with a line
 * count. The flat arrays carry no column marks, so the order in which Prepare_row appends cells
 * must match the kinds listed by Column_kinds. ColumnTable is a store that deals the cells back
 * out by column.
 */
#include "batch/column_sink.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "numeric/number_text.hpp"

namespace norav {

namespace {

constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

// The kinds of the output's columns in the order of Output_column_names or Long_column_names.
std::vector<CellKind> Column_kinds(std::size_t carried, bool isLong) {
    std::vector<CellKind> kinds;
    const auto appendMeasure = [&kinds] {
        for (const MeasureColumn& column : MeasureColumns) kinds.push_back(column.Kind);
    };
    for (std::size_t i = 0; i < RowColumns.size(); ++i) {
        // Carried columns go in just before the row column at CarriedAfter, so with two of them
        // that column and those after it move two places right. Prepare_row repeats this order
        // when it appends cells.
        if (i == CarriedAfter) kinds.insert(kinds.end(), carried, CellKind::Text);
        if (isLong && i == LongMeasureAt) {
            kinds.push_back(CellKind::Text);  // the measure's key
            appendMeasure();
        }
        kinds.push_back(RowColumns[i].Kind);
    }
    for (int k = 1; k <= MeasureCount && !isLong; ++k) appendMeasure();
    return kinds;
}

}  // namespace

// Checks the characters before converting: after one optional minus there may be digits and
// points, with at least one digit. So "-" and "--5" give nothing, while "-.5" goes on to the
// conversion.
std::optional<double> Entered_score_value(std::string_view text) {
    const std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
    if (digits.find_first_not_of("0123456789.") != std::string_view::npos ||
        digits.find_first_of("0123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    // Without a point both searches return npos and compare equal, so "30" passes; "1.2.3" gives 1
    // and 3 and is refused.
    if (digits.find('.') != digits.rfind('.')) return std::nullopt;  // a second point
    return Plain_decimal_value(text);
}

void ColumnSink::Begin(const std::vector<std::string>& carried) {
    const std::vector<std::string> names =
        long_ ? Long_column_names(carried) : Output_column_names(carried);
    const std::vector<CellKind> kinds = Column_kinds(carried.size(), long_);
    columns_.clear();
    for (std::size_t i = 0; i < names.size(); ++i) columns_.push_back({names[i], kinds[i], -1});
    store_.Begin(columns_);
}

void ColumnSink::Begin_input(const InputColumns& columns) {
    std::vector<std::string> carried;
    for (const int column : columns.Carried()) carried.push_back(columns.Header_text(column));
    if (!inputApart_) {
        Begin(carried);
        return;
    }
    const std::vector<std::string> names =
        long_ ? Long_column_names(carried) : Output_column_names(carried);
    const std::vector<CellKind> kinds = Column_kinds(carried.size(), long_);
    columns_.clear();
    for (std::size_t i = 0; i < names.size(); ++i) columns_.push_back({names[i], kinds[i], -1});
    // Without an id column the ids are empty cells.
    columns_[0].InputColumn = columns.Id_column();
    for (std::size_t i = 0; i < carried.size(); ++i) {
        // CarriedAfter row columns stand ahead of the carried ones in both forms, so this sum is
        // the output position of the i-th carried column.
        columns_[CarriedAfter + i].InputColumn = columns.Carried()[i];
    }
    store_.Begin(columns_);
}

// Changes the batch alone and reads the members set by Begin, which is what lets scoring threads
// run it on separate batches.
void ColumnSink::Prepare(ScoredBatch& batch) const {
    const std::size_t lines = long_ ? MeasureCount : 1;
    batch.Numbers.reserve(batch.Rows.size() * lines * MeasureColumns.size());
    batch.Texts.reserve(batch.Rows.size() * lines * (RowColumns.size() + 1));
    for (ScoredRow& row : batch.Rows) {
        Prepare_row(row, batch);
        Release_carried(row);
    }
}

void ColumnSink::Prepare_row(ScoredRow& row, ScoredBatch& batch) const {
    // The entered scores' values, or all of them empty for a rejected row with a cell that is no
    // number.
    PerMeasure<std::array<double, EnteredColumnCount>> entered{};
    bool lost = false;
    for (int k = 1; k <= MeasureCount; ++k) {
        for (std::size_t j = 0; j < EnteredColumnCount; ++j) {
            const std::string_view text = row.Entered.Cell(k, j == 1);
            const std::optional<double> value =
                text.empty() ? std::nullopt : Entered_score_value(text);
            // An empty cell is not lost; text without a plain decimal value is. A rejected row
            // with "12a" in one cell and "30" in another therefore ends with NaN in both, whereas
            // an accepted row keeps the values that could be read.
            lost = lost || (!text.empty() && !value);
            entered[k][j] = value.value_or(Empty);
        }
    }
    if (lost && !row.Accepted) {
        for (int k = 1; k <= MeasureCount; ++k) entered[k].fill(Empty);
    }
    const auto appendMeasure = [&](int k, const MeasureCellSource& source) {
        for (std::size_t i = 0; i < MeasureColumns.size(); ++i) {
            // The first EnteredColumnCount measure columns take the values read above, the rest
            // are computed from the measure. A missing value still appends NaN, because skipping
            // it would shift every later cell of the batch.
            batch.Numbers.push_back(
                i < EnteredColumnCount
                    ? entered[k][i]
                    : Measure_cell_value(MeasureColumns[i], source).value_or(Empty));
        }
    };
    RowCellSource source{row.Id, row.Accepted, row.Message, row.Notes};
    // The row's own columns first to last, the carried cells in their place (moved from the row
    // in the wide form, which has them once).
    const auto appendRow = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            if (i == CarriedAfter && !inputApart_) {
                for (std::string& cell : row.Carried) {
                    // The long form passes here once per measure, so it copies; moving would leave
                    // the carried cells of the later lines empty.
                    batch.Texts.push_back(long_ ? cell : std::move(cell));
                }
            }
            // An id taken from the input gets no cell, matching the store, which leaves columns
            // with an InputColumn out of its layout.
            if (i == 0 && columns_[0].InputColumn >= 0) continue;
            batch.Texts.emplace_back(RowColumns[i].Value(source));
        }
    };
    if (!long_) {
        appendRow(0, RowColumns.size());
        for (int k = 1; k <= MeasureCount; ++k) appendMeasure(k, row.Measure(k));
        return;
    }
    for (int k = 1; k <= MeasureCount; ++k) {
        const MeasureCellSource measure = row.Measure(k);
        // Points at a local of this iteration, so it must be set anew before the row's columns are
        // read for each measure.
        source.Measure = &measure;
        appendRow(0, LongMeasureAt);
        batch.Texts.emplace_back(Measure_key(k));
        appendMeasure(k, measure);
        appendRow(LongMeasureAt, RowColumns.size());
    }
}

void ColumnSink::Add(ScoredBatch& batch) {
    // The line count must equal what Prepare_row appended per row, since the store finds cells by
    // it.
    store_.Add(batch.Rows.size() * (long_ ? MeasureCount : 1), batch.Numbers, batch.Texts);
}

void ColumnTable::Begin(const std::vector<TypedColumn>& columns) {
    Columns = columns;
    Numbers.assign(columns.size(), {});
    Texts.assign(columns.size(), {});
    numberColumns_.clear();
    textColumns_.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Input columns keep their place in Columns but join neither index list, so their vectors
        // stay empty and the row widths used in Add count just the cells delivered.
        if (columns[i].InputColumn >= 0) continue;
        (columns[i].Kind == CellKind::Number ? numberColumns_ : textColumns_).push_back(i);
    }
}

void ColumnTable::Add(std::size_t rows, std::span<const double> numbers,
                      std::span<std::string> texts) {
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t j = 0; j < numberColumns_.size(); ++j) {
            // The list's size is the width of one row: with 3 number columns, row 2's second cell
            // is at 2 * 3 + 1 = 7.
            Numbers[numberColumns_[j]].push_back(numbers[r * numberColumns_.size() + j]);
        }
        for (std::size_t j = 0; j < textColumns_.size(); ++j) {
            Texts[textColumns_[j]].push_back(std::move(texts[r * textColumns_.size() + j]));
        }
    }
    Rows += rows;
}

}  // namespace norav
