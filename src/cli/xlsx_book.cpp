/*
 * Writes a workbook of two sheets through libxlsxwriter: CSV records become cells of Results,
 * lines of text become rows of Report. The constructor makes the sheets and writes the header;
 * Add_rows and Add_report then append, each sheet having its own row counter, and both pass text
 * through Cell_text, which remembers the first place where a character was replaced. Column widths
 * gather as rows arrive and are applied by Close, which must come last and is what writes the
 * workbook. Without NORAV_HAVE_XLSX the constructor only throws.
 */
#include "cli/xlsx_book.hpp"

#include <stdexcept>

#ifdef NORAV_HAVE_XLSX

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cli/csv_reader.hpp"
#include "cli/text_lines.hpp"

namespace norav {

namespace detail {
struct XlsxBookParts {
    lxw_workbook* Book = nullptr;
    lxw_worksheet* Results = nullptr;
    lxw_worksheet* Report = nullptr;
    lxw_format* Bold = nullptr;
    lxw_format* Fixed = nullptr;
};
}  // namespace detail

namespace {
// Counted in bytes, which in UTF-8 are never fewer than the characters, so text cut here also fits
// a limit in characters.
constexpr std::size_t MaxCellBytes = 32767;  // what a sheet cell may hold
constexpr std::size_t MaxWidth = 60;         // fitted widths stop here, in characters

// Each call starts a reader of its own, so csv must hold whole records: one cannot begin in one
// call and end in the next.
std::vector<std::vector<std::string>> Csv_records(std::string_view csv) {
    std::istringstream in{std::string(csv)};
    CsvReader reader(in);
    std::vector<std::vector<std::string>> records;
    CsvRecord record;
    while (reader.Next(record)) records.push_back(std::move(record.Fields));
    return records;
}

// A sheet's name of a column counted from 0: A to Z, then AA and on.
std::string Column_letters(std::size_t column) {
    std::string letters;
    // There is no digit for zero, hence the n - 1: column 26 gives n = 27, which yields 'A', then
    // n = 1, which yields another 'A': "AA".
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

// Characters, not bytes, of UTF-8 text.
std::size_t Display_width(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx and are not counted: "é", two bytes, counts as
    // one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

XlsxBook::XlsxBook(const std::string& path, std::string_view headerCsv, std::size_t numberColumn,
                   const std::string& shownName)
    : shownName_(shownName.empty() ? path : shownName),
      numberColumn_(numberColumn),
      parts_(std::make_unique<detail::XlsxBookParts>()) {
    // The library reports a file it cannot make only when closing, and on standard error in its
    // own words: find out first.
    if (!std::ofstream(path, std::ios::binary)) {
        throw std::runtime_error("cannot write " + shownName_ + ": " + std::strerror(errno));
    }
    lxw_workbook_options options{};
    // The library then keeps only the current row in memory, so a sheet's rows must be written
    // from the top down; a cell for an earlier row would be refused.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    parts_->Book = workbook_new_opt(path.c_str(), &options);
    if (parts_->Book == nullptr) {
        throw std::runtime_error("cannot write " + shownName_);
    }
    parts_->Results = workbook_add_worksheet(parts_->Book, "Results");
    parts_->Report = workbook_add_worksheet(parts_->Book, "Report");
    parts_->Bold = workbook_add_format(parts_->Book);
    format_set_bold(parts_->Bold);
    parts_->Fixed = workbook_add_format(parts_->Book);
    format_set_font_name(parts_->Fixed, "Courier New");
    worksheet_freeze_panes(parts_->Results, 1, 0);
    const auto header = Csv_records(headerCsv);
    if (!header.empty()) Add_row(header.front(), true);
}

XlsxBook::~XlsxBook() {
    // A run that failed does not spend time writing a workbook that is thrown away.
    if (!closed_) lxw_workbook_free(parts_->Book);
}

std::string XlsxBook::Cell_text(std::string_view text, bool report, std::uint32_t row,
                                std::size_t column) {
    bool replaced = false;
    std::string kept = Workbook_text(text, &replaced);
    // Only the first replacement is kept; later ones leave the place unchanged.
    if (replaced && firstReplacement_.empty()) {
        firstReplacement_ = "row " + std::to_string(row + 1);
        if (report) {
            firstReplacement_ += " of the Report sheet";
        } else {
            firstReplacement_ += ", column " + Column_letters(column);
            // A row may be wider than the header, and a header cell's own name is not stored until
            // its text has been through here; both are then named by letters alone.
            if (column < columnNames_.size() && !columnNames_[column].empty()) {
                firstReplacement_ += " (\"" + columnNames_[column] + "\")";
            }
            firstReplacement_ += " of the Results sheet";
        }
    }
    kept.resize(Utf8_prefix(kept, MaxCellBytes).size());
    return kept;
}

void XlsxBook::Add_row(const std::vector<std::string>& cells, bool header) {
    if (header) columnNames_.assign(cells.size(), std::string());
    if (widths_.size() < cells.size()) widths_.resize(cells.size(), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string& cell = cells[i];
        if (cell.empty()) continue;
        const auto column = static_cast<lxw_col_t>(i);
        widths_[i] = std::max(widths_[i], std::min(Display_width(cell), MaxWidth));
        double value = 0;
        // Columns before numberColumn_ stay text, so that an identifier such as "007" keeps its
        // zeros.
        if (!header && i >= numberColumn_) {
            const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
            // The whole cell must be a number: "0.75" is written as one, while "12a" stops at the
            // 'a' and stays text.
            if (ec == std::errc{} && end == cell.data() + cell.size()) {
                worksheet_write_number(parts_->Results, resultRow_, column, value, nullptr);
                continue;
            }
        }
        const std::string text = Cell_text(cell, false, resultRow_, i);
        if (header) columnNames_[i] = text;
        worksheet_write_string(parts_->Results, resultRow_, column, text.c_str(),
                               header ? parts_->Bold : nullptr);
    }
    // Counted even when every cell was empty, so that sheet rows keep step with the records.
    ++resultRow_;
}

void XlsxBook::Add_rows(std::string_view csv) {
    for (const auto& cells : Csv_records(csv)) Add_row(cells, false);
}

void XlsxBook::Add_report(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string line = Cell_text(text.substr(0, end), true, reportRow_, 0);
        if (!line.empty()) {
            worksheet_write_string(parts_->Report, reportRow_, 0, line.c_str(), parts_->Fixed);
        }
        // An empty line writes no cell but still takes a row: "a\n\nb\n" puts a in row 1 and b in
        // row 3, and the final line break adds no row.
        ++reportRow_;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void XlsxBook::Close() {
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        const auto column = static_cast<lxw_col_t>(i);
        // Two characters of margin, and at least 6 in all: a column with no text gets 6, one at
        // MaxWidth gets 62.
        worksheet_set_column(parts_->Results, column, column,
                             static_cast<double>(std::max<std::size_t>(widths_[i], 4) + 2),
                             nullptr);
    }
    worksheet_set_column(parts_->Report, 0, 0, 105, nullptr);
    // Set before the call because workbook_close frees the book even when it fails; the destructor
    // must not free it again.
    closed_ = true;
    const lxw_error error = workbook_close(parts_->Book);
    parts_->Book = nullptr;
    if (error != LXW_NO_ERROR) {
        throw std::runtime_error("cannot write " + shownName_ + ": " + lxw_strerror(error));
    }
}

}  // namespace norav

#else

namespace norav {

namespace detail {
// Empty, but complete, so that the destructor below can destroy the pointer to it.
struct XlsxBookParts {};
}  // namespace detail

XlsxBook::XlsxBook(const std::string&, std::string_view, std::size_t, const std::string&)
    : numberColumn_(0) {
    throw std::runtime_error("this build of norav-score does not write workbooks");
}
XlsxBook::~XlsxBook() = default;
// The constructor always throws in this build, so no object exists to call these on; they are here
// for callers to link.
void XlsxBook::Add_row(const std::vector<std::string>&, bool) {}
void XlsxBook::Add_rows(std::string_view) {}
void XlsxBook::Add_report(std::string_view) {}
void XlsxBook::Close() {}

}  // namespace norav

#endif
