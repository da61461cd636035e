#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "checks/collect_scores.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

// A header that cannot be used: a score column repeated, or a name that looks like a score
// column but is none.
class HeaderError : public std::runtime_error {
  public:
    explicit HeaderError(const std::string& message) : std::runtime_error(message) {}
};

// How score cells are read before the worksheet's checks see them.
struct CellRules {
    // Texts that stand for a missing score, compared without regard to ASCII case.
    std::vector<std::string> MissingTexts = Default_missing_texts();
    bool DecimalComma = false;  // a comma in a score cell is a decimal point

    static std::vector<std::string> Default_missing_texts() { return {"NA", "N/A", "NaN", "#N/A"}; }
};

// Where each input column stands, from the header row. The scorer's names are id, notes, and
// K_test and K_retest for every measure key K, matched without regard to ASCII case and
// surrounding blanks, in any order and each at most once. Every other column is carried: copied
// to the output unchanged. An absent scorer column reads as an empty cell in every row.
class InputColumns {
  public:
    static constexpr int Absent = -1;

    // Throws HeaderError naming the first repeated scorer column, or a column whose name ends
    // in _test or _retest but names no measure (a misspelt score column must not pass as data
    // to carry), with the closest scorer column.
    explicit InputColumns(const std::vector<std::string>& header, CellRules rules = {});

    std::size_t Count() const { return count_; }

    // The cell of a column in a row, empty when the column is absent.
    std::string_view Id(const std::vector<std::string>& row) const { return Cell(row, id_); }
    std::string_view Notes(const std::vector<std::string>& row) const { return Cell(row, notes_); }

    // The fourteen score texts of a row, as the worksheet fields would hold them: a missing
    // value text reads as empty, and a decimal comma as a point when the rules say so.
    ComputeEntries Entries(const std::vector<std::string>& row) const;

    // The carried columns, in input order: their positions and their header texts as written.
    const std::vector<int>& Carried() const { return carried_; }
    const std::string& Header_text(int column) const {
        return header_[static_cast<std::size_t>(column)];
    }

    // Whether the header names any measure's test or retest column.
    bool Has_score_columns() const;

    // The header name of a measure's test or retest column (blanks trimmed), for messages.
    std::string Score_column_name(int k, bool retest) const;

  private:
    static std::string_view Cell(const std::vector<std::string>& row, int column);
    void Read_score(std::string_view cell, std::string& text) const;

    std::vector<std::string> header_;
    std::size_t count_ = 0;
    int id_ = Absent;
    int notes_ = Absent;
    PerMeasure<int> test_{};
    PerMeasure<int> retest_{};
    std::vector<int> carried_;
    CellRules rules_;
};

// The names the header may hold, in catalogue order, for messages and the usage text.
std::vector<std::string> Allowed_column_names();

// The score column name closest to name (fewest single-character edits).
std::string Closest_column_name(std::string_view name);

}  // namespace norav
