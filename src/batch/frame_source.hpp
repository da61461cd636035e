#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tables/record_source.hpp"

namespace norav {

// A column of a data frame as a language hands it over, viewed where it lies (the caller keeps it
// alive while it is read): doubles (NaN missing), 32-bit integers (IntMissing missing, as R's
// NA_integer_ is) or texts (empty missing).
inline constexpr int IntMissing = std::numeric_limits<int>::min();
using FrameCells =
    std::variant<std::span<const double>, std::span<const int>, std::span<const std::string_view>>;

struct FrameColumn {
    std::string Name;
    FrameCells Cells;
};

// The records of a frame: its column names as the header, then one record a row, each cell the
// text the scorer would read from a CSV file holding the frame: a double as its shortest digits
// in plain notation (0.0001, never 1e-04: the cell rule takes no exponent), an integer as its
// digits, a text as it is. No bound of the CSV reader applies; a row is never blank, so every row
// has its output row. The header is line 0, so that a row's line is its row number.
class FrameSource : public RecordSource {
  public:
    // Throws InputError when the columns are not all of one length.
    explicit FrameSource(std::vector<FrameColumn> columns);

    std::size_t Rows() const { return rows_; }

    bool Next(CsvRecord& record) override;
    std::uint64_t Bytes_read() const override { return bytes_; }
    std::string Error_prefix() const override { return {}; }

  private:
    std::vector<FrameColumn> columns_;
    std::size_t rows_ = 0;
    std::size_t next_ = 0;
    std::uint64_t bytes_ = 0;
};

// A double cell's text as FrameSource gives it: empty for NaN, "inf" or "-inf" for an infinity
// (which the cell rule refuses, naming the cell), else the shortest plain digits.
std::string Number_cell_text(double value);

}  // namespace norav
