// The engine as the Python package calls it (norav._engine); norav/__init__.py turns what it
// gives into pandas frames.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table_scoring.hpp"

namespace py = pybind11;

namespace norav {
namespace {

using PyColumns = std::vector<std::pair<std::string, TableCells>>;

std::vector<TableColumn> Table_of(PyColumns columns) {
    std::vector<TableColumn> table;
    table.reserve(columns.size());
    for (auto& [name, cells] : columns) table.push_back({std::move(name), std::move(cells)});
    return table;
}

TableOptions Options_of(std::optional<std::vector<std::string>> missing, std::string id,
                        bool isLong = false) {
    TableOptions options;
    options.MissingTexts = std::move(missing);
    options.IdColumn = std::move(id);
    options.Long = isLong;
    options.Words = FrontEnd::Python;
    return options;
}

// Each column as (name, kind, input column, values): kind "number" (a float array), "text" (a
// list of str) or "input" (the input column of that position, kept as it is, each value standing
// for the rows per input row that come last in the tuple); then the rows, the warnings and the
// text for the rejected rows (empty when none was).
py::tuple Scored_tuple(const ScoredTable& scored, const CallNotes& notes) {
    py::list columns;
    for (const ScoredColumn& column : scored.Columns) {
        py::object values = py::none();
        std::string kind = "input";
        if (column.ColumnKind == ScoredColumn::Kind::Number) {
            kind = "number";
            values = py::array_t<double>(static_cast<py::ssize_t>(column.Numbers.size()),
                                         column.Numbers.data());
        } else if (column.ColumnKind == ScoredColumn::Kind::Text) {
            kind = "text";
            values = py::cast(column.Texts);
        }
        columns.append(py::make_tuple(column.Name, kind, column.InputColumn, values));
    }
    return py::make_tuple(columns, scored.Rows, notes.Warnings, notes.RejectedRows,
                          scored.RowsPerInputRow);
}

template <typename Call>
auto Translated(Call call) {
    try {
        return call();
    } catch (const TableError& e) {
        throw py::value_error(e.what());
    }
}

}  // namespace
}  // namespace norav

PYBIND11_MODULE(_engine, module) {
    using namespace norav;
    module.doc() = "The scoring engine behind the norav package.";
    module.def(
        "score_table",
        [](PyColumns columns, std::optional<std::vector<std::string>> missing, std::string id,
           bool isLong) {
            return Translated([&] {
                CallNotes notes;
                const ScoredTable scored =
                    Score_table(Table_of(std::move(columns)),
                                Options_of(std::move(missing), id, isLong), notes);
                return Scored_tuple(scored, notes);
            });
        },
        py::arg("columns"), py::arg("missing"), py::arg("id"), py::arg("long") = false);
    module.def(
        "score_file",
        [](const std::string& path, std::optional<std::vector<std::string>> missing, std::string id,
           bool isLong) {
            return Translated([&] {
                CallNotes notes;
                const ScoredTable scored =
                    Score_file(path, Options_of(std::move(missing), id, isLong), notes);
                return Scored_tuple(scored, notes);
            });
        },
        py::arg("path"), py::arg("missing"), py::arg("id"), py::arg("long") = false);
    module.def(
        "report_table",
        [](PyColumns columns, std::optional<std::vector<std::string>> missing, std::string id) {
            return Translated([&] {
                CallNotes notes;
                std::vector<std::string> lines = Report_table(
                    Table_of(std::move(columns)), Options_of(std::move(missing), id), notes);
                return py::make_tuple(lines, notes.Warnings, notes.RejectedRows);
            });
        },
        py::arg("columns"), py::arg("missing"), py::arg("id"));
    module.def(
        "report_file",
        [](const std::string& path, std::optional<std::vector<std::string>> missing,
           std::string id) {
            return Translated([&] {
                CallNotes notes;
                std::vector<std::string> lines =
                    Report_file(path, Options_of(std::move(missing), id), notes);
                return py::make_tuple(lines, notes.Warnings, notes.RejectedRows);
            });
        },
        py::arg("path"), py::arg("missing"), py::arg("id"));
    module.def("number_text", &Number_cell_text, py::arg("value"));
    module.def("default_missing_texts", &Default_missing_texts);
    module.def("self_test_failure", [] { return Self_test_result(); });
    module.def("measures", [] {
        py::list rows;
        for (const MeasureRow& row : Measure_rows()) {
            rows.append(py::make_tuple(row.Key, row.Caption, row.MaxScore));
        }
        return rows;
    });
}
