/*
 * Finds once, from the header row, where the score columns stand, and then reads a row's scores
 * through those positions. The constructor gives a header name either a scorer slot or a place in
 * the carried list, or throws; names are compared trimmed and in lower case. Entries takes the
 * cells at the stored positions and passes them through the missing-text and decimal-comma rules.
 * The results stay text: no number is parsed here.
 */
#include "cli/input_columns.hpp"

#include <algorithm>
#include <numeric>

#include "cli/text_lines.hpp"

namespace norav {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // A text of blanks alone has to leave here, since substr throws when its start is npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Normalised(std::string_view name) {
    std::string text(Trimmed(name));
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

// row[j] is the distance from the part of a read so far to the first j characters of b, so one row
// does for the whole table. From "ab" to "b" the row goes 0 1, then 1 1, then 2 1, and the answer
// is its last cell, 1.
std::size_t Edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value is the next column's diagonal, and the assignment below would lose it.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> Allowed_column_names() {
    std::vector<std::string> names = {"id", "notes"};
    for (int k = 1; k <= MeasureCount; ++k) {
        names.push_back(std::string(Measure_key(k)) + "_test");
        names.push_back(std::string(Measure_key(k)) + "_retest");
    }
    return names;
}

std::string Closest_column_name(std::string_view name) {
    const std::string wanted = Normalised(name);
    std::string best;
    std::size_t bestDistance = std::string::npos;
    for (const std::string& candidate : Allowed_column_names()) {
        if (candidate == "id" || candidate == "notes") continue;  // asked for a score column
        const std::size_t distance = Edit_distance(wanted, candidate);
        // Strictly less, so among equally close names the first in catalogue order wins.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

InputColumns::InputColumns(const std::vector<std::string>& header, CellRules rules)
    : header_(header), count_(header.size()), rules_(std::move(rules)) {
    // 0 is a real column position, so the zero-initialised slots must be marked absent before the
    // header is read.
    test_.fill(Absent);
    retest_.fill(Absent);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = Normalised(header[i]);
        int* slot = nullptr;
        if (name == "id") {
            slot = &id_;
        } else if (name == "notes") {
            slot = &notes_;
        } else {
            for (int k = 1; k <= MeasureCount && slot == nullptr; ++k) {
                const std::string key(Measure_key(k));
                if (name == key + "_test") slot = &test_[k];
                if (name == key + "_retest") slot = &retest_[k];
            }
        }
        if (slot == nullptr) {
            if (name.ends_with("_test") || name.ends_with("_retest")) {
                throw HeaderError("unknown score column \"" + header[i] +
                                  "\" in the header (the closest known column is \"" +
                                  Closest_column_name(name) + "\")");
            }
            carried_.push_back(static_cast<int>(i));
            continue;
        }
        // Slots are found by the normalised name, so "ID" and " id " clash; carried columns do not
        // get this far and may repeat.
        if (*slot != Absent)
            throw HeaderError("repeated column \"" + header[i] + "\" in the header");
        *slot = static_cast<int>(i);
    }
}

bool InputColumns::Has_score_columns() const {
    for (int k = 1; k <= MeasureCount; ++k) {
        if (test_[k] != Absent || retest_[k] != Absent) return true;
    }
    return false;
}

std::string InputColumns::Score_column_name(int k, bool retest) const {
    const int column = retest ? retest_[k] : test_[k];
    if (column == Absent) {
        return std::string(Measure_key(k)) + (retest ? "_retest" : "_test");
    }
    return std::string(Trimmed(header_[static_cast<std::size_t>(column)]));
}

std::string_view InputColumns::Cell(const std::vector<std::string>& row, int column) {
    // A row shorter than the header reads as if empty cells filled it up: with 3 cells, column 4
    // gives an empty view.
    if (column == Absent || static_cast<std::size_t>(column) >= row.size()) return {};
    return row[static_cast<std::size_t>(column)];
}

void InputColumns::Read_score(std::string_view cell, std::string& text) const {
    // Missing texts are compared before commas are changed, so one that holds a comma is matched
    // against the cell as written.
    for (const std::string& missing : rules_.MissingTexts) {
        if (Same_ignoring_case(cell, missing)) {
            text.clear();
            return;
        }
    }
    // A line break is no character of a number, so such a cell is rejected whatever it holds;
    // escaped, it shows on the one line of its message (the warning's own lines are CRs).
    text = cell.find_first_of("\r\n") == std::string_view::npos ? std::string(cell)
                                                                : Escape_line_breaks(cell);
    if (rules_.DecimalComma) std::replace(text.begin(), text.end(), ',', '.');
}

ComputeEntries InputColumns::Entries(const std::vector<std::string>& row) const {
    ComputeEntries entries;
    for (int k = 1; k <= MeasureCount; ++k) {
        Read_score(Cell(row, test_[k]), entries.TestTexts[k]);
        Read_score(Cell(row, retest_[k]), entries.RetestTexts[k]);
    }
    return entries;
}

}  // namespace norav
