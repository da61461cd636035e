/*
 * Presents columns held in memory as a sequence of records, the column names first and then one
 * record for each row. The constructor settles the row count, and Next moves through the rows,
 * with Append_cell turning each typed value into text. The cells are read through spans, so the
 * data behind them has to stay alive until the last record is read.
 */
#include "batch/frame_source.hpp"

#include <cmath>
#include <utility>

#include "numeric/number_text.hpp"

namespace norav {

namespace {

std::size_t Length(const FrameCells& cells) {
    return std::visit([](const auto& values) { return values.size(); }, cells);
}

void Append_cell(std::string& out, const FrameCells& cells, std::size_t row) {
    if (const auto* numbers = std::get_if<std::span<const double>>(&cells)) {
        out = Number_cell_text((*numbers)[row]);
    } else if (const auto* integers = std::get_if<std::span<const int>>(&cells)) {
        const int value = (*integers)[row];
        // A missing integer becomes an empty cell, as NaN does among the doubles.
        if (value == IntMissing) {
            out.clear();
        } else {
            out = std::to_string(value);
        }
    } else {
        out.assign(std::get<std::span<const std::string_view>>(cells)[row]);
    }
}

}  // namespace

std::string Number_cell_text(double value) {
    if (std::isnan(value)) return {};
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return Shortest_plain_digits(value);
}

FrameSource::FrameSource(std::vector<FrameColumn> columns) : columns_(std::move(columns)) {
    if (!columns_.empty()) rows_ = Length(columns_[0].Cells);
    for (const FrameColumn& column : columns_) {
        // Next indexes every column up to rows_, so a shorter one would be read past its end.
        if (Length(column.Cells) != rows_) {
            throw InputError("the columns are not all of one length");
        }
    }
}

bool FrameSource::Next(CsvRecord& record) {
    record.Error.clear();
    record.Blank = false;
    record.Formatted.clear();
    // Position 0 is the header, so two rows give three records, at 0, 1 and 2, and the call at 3
    // returns false.
    if (next_ > rows_) return false;
    record.Line = record.LastLine = next_;
    record.Fields.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        std::string& field = record.Fields[i];
        if (next_ == 0) {
            field = columns_[i].Name;
        } else {
            Append_cell(field, columns_[i].Cells, next_ - 1);
        }
        bytes_ += field.size();
    }
    ++next_;
    return true;
}

}  // namespace norav
