#pragma once

// The scorer's CSV output read back in tests that run it as a process.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace norav::tests {

using Table = std::vector<std::vector<std::string>>;

// RFC 4180 as the scorer writes it: quoted fields may hold commas, quotes and line breaks.
inline Table Parse_csv(const std::string& text) {
    Table rows(1);
    std::string cell;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(cell));
            cell.clear();
            rows.emplace_back();
        } else {
            cell.push_back(c);
        }
        any = true;
    }
    if (!cell.empty() || (any && !rows.back().empty())) rows.back().push_back(cell);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// The cells of the output row whose id is id, by column name.
inline std::map<std::string, std::string> Row_of(const Table& table, const std::string& id) {
    std::map<std::string, std::string> cells;
    if (table.empty()) return cells;
    for (std::size_t r = 1; r < table.size(); ++r) {
        if (table[r].empty() || table[r][0] != id) continue;
        for (std::size_t i = 0; i < table[0].size() && i < table[r].size(); ++i) {
            cells[table[0][i]] = table[r][i];
        }
    }
    return cells;
}

}  // namespace norav::tests
