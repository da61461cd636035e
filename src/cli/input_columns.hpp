#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "checks/collect_scores.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

// A header with a column name that is not allowed or that appears twice.
class HeaderError : public std::runtime_error {
  public:
    explicit HeaderError(const std::string& message) : std::runtime_error(message) {}
};

// Where each input column stands, from the header row. Allowed names, in any order and each at
// most once: id, notes, and K_test and K_retest for every measure key K. An absent column reads
// as an empty cell in every row.
class InputColumns {
  public:
    static constexpr int Absent = -1;

    // Throws HeaderError naming the first unknown or repeated column.
    explicit InputColumns(const std::vector<std::string>& header);

    std::size_t Count() const { return count_; }

    // The cell of a column in a row, empty when the column is absent.
    std::string_view Id(const std::vector<std::string>& row) const { return Cell(row, id_); }
    std::string_view Notes(const std::vector<std::string>& row) const { return Cell(row, notes_); }

    // The fourteen score texts of a row, as the worksheet fields would hold them.
    ComputeEntries Entries(const std::vector<std::string>& row) const;

  private:
    static std::string_view Cell(const std::vector<std::string>& row, int column);

    std::size_t count_ = 0;
    int id_ = Absent;
    int notes_ = Absent;
    PerMeasure<int> test_{};
    PerMeasure<int> retest_{};
};

// The names the header may hold, in catalogue order, for messages and the usage text.
std::vector<std::string> Allowed_column_names();

}  // namespace norav
