#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input_columns.hpp"
#include "batch/row_sink.hpp"
#include "outcome/output_columns.hpp"

namespace norav {

// One column of a scored table as the column sink gives it: numbers (NaN for an empty cell) or
// texts, in the kinds of the output column table.
struct TypedColumn {
    std::string Name;
    CellKind Kind = CellKind::Text;
    // The id or a carried column whose cells the caller takes from the input itself (the
    // sink's inputApart): the input column it repeats. -1 for a column of cells.
    int InputColumn = -1;
};

// Where the column sink puts the scored rows: blocks of rows in input order, on the thread that
// runs the scorer (the caller's), so that a store may build a language's own vectors.
class ColumnStore {
  public:
    virtual ~ColumnStore() = default;

    // The columns, once, before any row.
    virtual void Begin(const std::vector<TypedColumn>& columns) = 0;

    // rows output rows: numbers holds their cells of the number columns, row after row, each
    // row's in column order; texts those of the text columns likewise (a store may move them).
    // A column with an InputColumn has no cells here.
    virtual void Add(std::size_t rows, std::span<const double> numbers,
                     std::span<std::string> texts) = 0;
};

// The CSV format's rows (wide, or long with isLong) as typed columns: the statistics as the
// doubles the CSV writes in 17 digits, the entered scores as the values of the cells as read
// (Entered_score_value), text cells as the CSV holds them before any quoting. A rejected row keeps
// its score cells, so that scoring the table again rejects it again; a cell that is no number
// (12a) cannot be held by a number column, and the row with only its other cells could pass, so
// all of that row's score cells are NaN then: its status and message reject it. Cells are made
// on the scoring threads (Prepare), handed to the store in order (Add).
class ColumnSink : public RowSink {
  public:
    // inputApart: the id and carried columns are the caller's input columns (TypedColumn's
    // InputColumn), not cells.
    ColumnSink(ColumnStore& store, bool isLong, bool inputApart)
        : store_(store), long_(isLong), inputApart_(inputApart) {}

    SinkNeeds Needs() const override { return {false, false, true}; }
    void Begin(const std::vector<std::string>& carried) override;
    void Begin_input(const InputColumns& columns) override;
    void Prepare(ScoredBatch& batch) const override;
    void Add(ScoredBatch& batch) override;

  private:
    void Prepare_row(ScoredRow& row, ScoredBatch& batch) const;

    ColumnStore& store_;
    const bool long_;
    const bool inputApart_;
    std::vector<TypedColumn> columns_;
};

// The value of an entered score's cell as read, where it is a plain decimal number (a minus sign,
// digits with at most one point: "000030", "30.50", ".5", "-0"): the double nearest to what its
// digits name, whatever the score check's parse gave; one too small for a double is zero with its
// sign. Nothing for anything else (an exponent, an infinity, "12a") or one too large.
std::optional<double> Entered_score_value(std::string_view text);

// A ColumnStore that keeps every column in memory, by column.
class ColumnTable : public ColumnStore {
  public:
    void Begin(const std::vector<TypedColumn>& columns) override;
    void Add(std::size_t rows, std::span<const double> numbers,
             std::span<std::string> texts) override;

    std::vector<TypedColumn> Columns;
    // By column: a number column's cells, a text column's; empty for the other kind.
    std::vector<std::vector<double>> Numbers;
    std::vector<std::vector<std::string>> Texts;
    std::size_t Rows = 0;

  private:
    std::vector<std::size_t> numberColumns_;
    std::vector<std::size_t> textColumns_;
};

}  // namespace norav
