#include "cli/input_columns.hpp"

namespace norav {

std::vector<std::string> Allowed_column_names() {
    std::vector<std::string> names = {"id", "notes"};
    for (int k = 1; k <= MeasureCount; ++k) {
        names.push_back(std::string(Measure_key(k)) + "_test");
        names.push_back(std::string(Measure_key(k)) + "_retest");
    }
    return names;
}

InputColumns::InputColumns(const std::vector<std::string>& header) : count_(header.size()) {
    test_.fill(Absent);
    retest_.fill(Absent);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string& name = header[i];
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
        if (slot == nullptr) throw HeaderError("unknown column \"" + name + "\"");
        if (*slot != Absent) throw HeaderError("repeated column \"" + name + "\"");
        *slot = static_cast<int>(i);
    }
}

std::string_view InputColumns::Cell(const std::vector<std::string>& row, int column) {
    if (column == Absent || static_cast<std::size_t>(column) >= row.size()) return {};
    return row[static_cast<std::size_t>(column)];
}

ComputeEntries InputColumns::Entries(const std::vector<std::string>& row) const {
    ComputeEntries entries;
    for (int k = 1; k <= MeasureCount; ++k) {
        entries.TestTexts[k] = Cell(row, test_[k]);
        entries.RetestTexts[k] = Cell(row, retest_[k]);
    }
    return entries;
}

}  // namespace norav
