// The engine as the Python package calls it (norav._engine); norav/__init__.py turns what it
// gives into pandas frames.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "table_scoring.hpp"
#include "tables/text_decoder.hpp"

namespace py = pybind11;

namespace norav {
namespace {

// A table as norav/__init__.py hands it over: (name, cells) pairs, the cells a float64 array, an
// int32 array (its smallest value missing) or a list of str, viewed where Python holds them while
// the call lasts.
class PyTable {
  public:
    explicit PyTable(const py::list& columns) {
        for (const py::handle item : columns) {
            const auto pair = item.cast<py::tuple>();
            TableColumn column;
            column.Name = pair[0].cast<std::string>();
            const py::object cells = pair[1];
            if (py::isinstance<py::list>(cells)) {
                const auto list = cells.cast<py::list>();
                std::vector<std::string_view>& views = texts_.emplace_back();
                views.reserve(list.size());
                for (const py::handle text : list) {
                    Py_ssize_t size = 0;
                    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
                    if (data == nullptr) throw py::error_already_set();
                    views.emplace_back(data, static_cast<std::size_t>(size));
                }
                column.Cells = std::span<const std::string_view>(views);
            } else if (py::isinstance<py::array_t<std::int32_t>>(cells)) {
                const auto& integers = integers_.emplace_back(
                    py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>::ensure(
                        cells));
                if (!integers) throw py::error_already_set();
                column.Cells = std::span<const int>(integers.data(),
                                                    static_cast<std::size_t>(integers.size()));
            } else {
                const auto& numbers = arrays_.emplace_back(
                    py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(cells));
                if (!numbers) throw py::error_already_set();
                column.Cells = std::span<const double>(numbers.data(),
                                                       static_cast<std::size_t>(numbers.size()));
            }
            columns_.push_back(std::move(column));
        }
    }
    std::vector<TableColumn> Columns() const { return columns_; }
    std::size_t Rows() const {
        return columns_.empty()
                   ? 0
                   : std::visit([](const auto& cells) { return cells.size(); }, columns_[0].Cells);
    }

  private:
    std::deque<std::vector<std::string_view>> texts_;  // a deque keeps the views put
    std::deque<py::array_t<double, py::array::c_style | py::array::forcecast>> arrays_;
    std::deque<py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>> integers_;
    std::vector<TableColumn> columns_;
};

// The call's options as norav/__init__.py hands them over, checked there: a dict of the
// TableOptions by their Python names.
TableOptions Options_of(const py::dict& given, bool isLong) {
    TableOptions options;
    if (!given["na_only"].is_none()) {
        options.MissingTexts = given["na_only"].cast<std::vector<std::string>>();
    }
    options.ExtraMissingTexts = given["na"].cast<std::vector<std::string>>();
    options.IdColumn = given["id"].cast<std::string>();
    options.Carry = given["carry"].cast<std::vector<std::string>>();
    options.DecimalComma = given["decimal_comma"].cast<bool>();
    options.Encoding = given["encoding"].cast<std::string>();
    options.Skip = given["skip"].cast<std::uint64_t>();
    const auto delimiter = given["delimiter"].cast<std::string>();
    options.Delimiter = delimiter.empty() ? '\0' : delimiter.front();
    options.Sheet = given["sheet"].cast<std::string>();
    options.Visit = given["visit"].cast<std::string>();
    options.TestVisit = given["test_visit"].cast<std::string>();
    options.RetestVisits = given["retest_visit"].cast<std::vector<std::string>>();
    options.ReportId = given["report_id"].cast<bool>();
    options.Long = isLong;
    options.Words = FrontEnd::Python;
    options.Threads = given["threads"].is_none() ? Default_threads() : given["threads"].cast<int>();
    // Python's signal check, on the calling thread that holds the GIL: KeyboardInterrupt comes
    // out of the call once every thread has ended.
    options.Poll = [] {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    };
    return options;
}

// The scored rows built into numpy arrays and lists of str as they come, in order: the number
// columns one float64 block of a column per number column (Fortran order, so that a frame is
// made of it without a copy) when the count of rows is known, else an array each; a list per
// text column, repeated texts one str object (the status, an empty message).
class PyColumns : public ColumnStore {
  public:
    explicit PyColumns(std::optional<std::size_t> rows) : rows_(rows) {}

    void Begin(const std::vector<TypedColumn>& columns) override {
        columns_ = columns;
        numbers_.clear();
        numbers_.resize(columns.size());
        texts_.clear();
        for (std::size_t i = 0; i < columns.size(); ++i) texts_.emplace_back();  // a list each
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].InputColumn >= 0) continue;
            if (columns[i].Kind == CellKind::Number) {
                numberAt_.push_back(i);
                if (!rows_) numbers_[i] = std::make_unique<std::vector<double>>();
            } else {
                textAt_.push_back(i);
            }
        }
        last_.assign(columns.size(), {});
        if (rows_) {
            block_ = py::array_t<double, py::array::f_style>(
                {static_cast<py::ssize_t>(*rows_), static_cast<py::ssize_t>(numberAt_.size())});
        }
    }

    void Add(std::size_t rows, std::span<const double> numbers,
             std::span<std::string> texts) override {
        for (std::size_t r = 0; r < rows; ++r) {
            if (block_) {
                if (count_ >= *rows_) throw std::logic_error("more rows than the table gives");
                double* cells = block_->mutable_data();
                for (std::size_t j = 0; j < numberAt_.size(); ++j) {
                    cells[j * *rows_ + count_] = numbers[r * numberAt_.size() + j];
                }
            }
            for (std::size_t j = 0; j < numberAt_.size() && !block_; ++j) {
                numbers_[numberAt_[j]]->push_back(numbers[r * numberAt_.size() + j]);
            }
            for (std::size_t j = 0; j < textAt_.size(); ++j) {
                const std::size_t column = textAt_[j];
                std::string& text = texts[r * textAt_.size() + j];
                Last& last = last_[column];
                if (!last.Object || text != last.Text) {
                    last.Object = py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
                        text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
                    if (!last.Object) throw py::error_already_set();
                    last.Text = std::move(text);
                }
                if (PyList_Append(texts_[column].ptr(), last.Object.ptr()) != 0) {
                    throw py::error_already_set();
                }
            }
            ++count_;
        }
    }

    // Each column as (name, kind, place, values): kind "number" (a float array, place its
    // column in the block), "text" (a list of str) or "input" (place the input column of that
    // position, kept as it is, each value standing for the rows per input row); then the rows,
    // the warnings, the text for the rejected rows (empty when none was), the rows per input row,
    // the block of the number columns (None when they are arrays of their own), whether the rows
    // are the table's in its order, the notes on how the rows were made and the ids' warnings.
    py::tuple Result(const CallNotes& notes, std::size_t perRow, bool follows) {
        if (block_ && count_ != *rows_) throw std::logic_error("fewer rows than the table gives");
        py::list columns;
        int inBlock = 0;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const TypedColumn& column = columns_[i];
            py::object values = py::none();
            std::string kind = "input";
            int place = column.InputColumn;
            if (column.InputColumn >= 0) {
            } else if (column.Kind == CellKind::Number) {
                kind = "number";
                place = inBlock++;
                if (!block_) values = Array_of(std::move(numbers_[i]));
            } else {
                kind = "text";
                values = texts_[i];
            }
            columns.append(py::make_tuple(column.Name, kind, place, values));
        }
        py::object block = py::none();
        if (block_) block = *block_;
        return py::make_tuple(columns, count_, notes.Warnings, notes.RejectedRows, perRow, block,
                              follows, notes.Shape, notes.Ids);
    }

  private:
    struct Last {
        std::string Text;
        py::object Object;
    };

    // The vector's own buffer as an array, which frees it.
    static py::array Array_of(std::unique_ptr<std::vector<double>> numbers) {
        std::vector<double>* held = numbers.release();
        const py::capsule owner(held, [](void* p) { delete static_cast<std::vector<double>*>(p); });
        return py::array_t<double>(static_cast<py::ssize_t>(held->size()), held->data(), owner);
    }

    std::optional<std::size_t> rows_;
    std::optional<py::array_t<double, py::array::f_style>> block_;
    std::vector<TypedColumn> columns_;
    std::vector<std::unique_ptr<std::vector<double>>> numbers_;
    std::vector<py::list> texts_;
    std::vector<Last> last_;
    std::vector<std::size_t> numberAt_;
    std::vector<std::size_t> textAt_;
    std::size_t count_ = 0;
};

// TableError derives from std::runtime_error, which pybind11 would raise as RuntimeError; here it
// becomes ValueError with the same message. Other exceptions pass through to pybind11's own
// translation.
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
        [](const py::list& columns, const py::dict& options, bool isLong) {
            return Translated([&] {
                CallNotes notes;
                const PyTable table(columns);
                const std::size_t perRow = isLong ? MeasureCount : 1;
                const TableOptions given = Options_of(options, isLong);
                // Rows made of several (paired visits, the long form) are counted as they come.
                const bool follows = Rows_follow_table(table.Columns(), given);
                PyColumns store(follows ? std::optional<std::size_t>(table.Rows() * perRow)
                                        : std::nullopt);
                Score_table(table.Columns(), given, store, notes);
                return store.Result(notes, perRow, follows);
            });
        },
        py::arg("columns"), py::arg("options"), py::arg("long"));
    module.def(
        "score_file",
        [](const std::string& path, const py::dict& options, bool isLong) {
            return Translated([&] {
                CallNotes notes;
                PyColumns store(std::nullopt);
                Score_file(path, Options_of(options, isLong), store, notes);
                return store.Result(notes, isLong ? MeasureCount : 1, false);
            });
        },
        py::arg("path"), py::arg("options"), py::arg("long"));
    module.def(
        "report_table",
        [](const py::list& columns, const py::dict& options) {
            return Translated([&] {
                CallNotes notes;
                const PyTable table(columns);
                std::vector<std::string> lines =
                    Report_table(table.Columns(), Options_of(options, false), notes);
                return py::make_tuple(lines, notes.Warnings, notes.RejectedRows, notes.Shape,
                                      notes.Ids);
            });
        },
        py::arg("columns"), py::arg("options"));
    module.def(
        "report_file",
        [](const std::string& path, const py::dict& options) {
            return Translated([&] {
                CallNotes notes;
                std::vector<std::string> lines =
                    Report_file(path, Options_of(options, false), notes);
                return py::make_tuple(lines, notes.Warnings, notes.RejectedRows, notes.Shape,
                                      notes.Ids);
            });
        },
        py::arg("path"), py::arg("options"));
    module.def("max_skip", [] { return MaxSkip; });
    module.def("max_threads", [] { return MaxThreads; });
    module.def("encoding_names", [] { return std::string(TextEncodingNames); });
    module.def("encoding_known",
               [](const std::string& name) { return Text_encoding_named(name).has_value(); });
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
