#include "batch/xlsx_book.hpp"

#include <stdexcept>

#include "batch/xlsx_writer.hpp"
#include "numeric/number_text.hpp"
#include "tables/record_source.hpp"

#ifdef NORAV_HAVE_XLSX

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "batch/csv_writer.hpp"
#include "tables/text_lines.hpp"

namespace norav {

namespace {
constexpr std::size_t MaxCellBytes = 32767;  // what a sheet cell may hold
constexpr std::size_t MaxWidth = 60;         // fitted widths stop here, in characters
constexpr std::uint32_t MaxRows = 1048576;   // a sheet's grid
// The most characters a number takes as a cell shows it: "-2.2250738585072014e-308".
constexpr std::size_t MaxNumberWidth = 24;

// The lines text starts, a last line without its line end counted.
std::size_t Line_count(std::string_view text) {
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// The characters a number takes as a cell shows it, for the column's width: a spreadsheet shows
// a tiny value with an exponent.
std::size_t Number_width(double value) {
    std::string text;
    Append_general_digits(text, value, 17);
    return text.size();
}

// A sheet's name of a column counted from 0: A to Z, then AA and on.
std::string Column_letters(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

// Characters, not bytes, of UTF-8 text.
std::size_t Display_width(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// When the workbook says it was made: fixed, so that the same input gives the same file; builds
// that want their own date say so in SOURCE_DATE_EPOCH, as reproducible builds do.
std::time_t Creation_time() {
    constexpr std::time_t Fixed = 946684800;  // 2000-01-01T00:00:00Z
    const char* const epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr) return Fixed;
    std::int64_t seconds = 0;
    const std::string_view text(epoch);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Zero or a negative time is not a date a workbook can hold: the fixed date then.
    if (error != std::errc{} || end != text.data() + text.size() || seconds <= 0) return Fixed;
    return static_cast<std::time_t>(seconds);
}
}  // namespace

std::optional<double> XlsxBook::Plain_number(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.size() > 32) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        (value == 0 && std::signbit(value))) {
        return std::nullopt;
    }
    std::array<char, 32> shortest{};
    const auto written = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value);
    if (written.ec != std::errc{} ||
        std::string_view(shortest.data(),
                         static_cast<std::size_t>(written.ptr - shortest.data())) != text) {
        return std::nullopt;
    }
    return value;
}

XlsxBook::XlsxBook(const std::string& path, const std::vector<std::string>& header,
                   const std::string& shownName, int threads)
    : shownName_(shownName.empty() ? path : shownName),
      writer_(std::make_unique<XlsxWriter>(path, shownName_, Creation_time(), threads)) {
    writer_->Add_sheet("Results", true);
    Add_report_sheet();
    Add_header(header);
}

XlsxBook::~XlsxBook() = default;

void XlsxBook::Add_report_sheet() {
    // The report sheet before holds no rows in memory until the workbook is closed.
    if (reportSheets_ > 0) writer_->End_rows(reportSheet_);
    ++reportSheets_;
    reportName_ =
        reportSheets_ == 1 ? std::string("Report") : "Report " + std::to_string(reportSheets_);
    reportSheet_ = writer_->Add_sheet(reportName_, false);
    writer_->Set_width(reportSheet_, 0, 105);
    reportRow_ = 0;
}

std::string XlsxBook::Cell_text(std::string_view text, bool report, std::uint32_t row,
                                std::size_t column) {
    bool replaced = false;
    std::string kept = Workbook_text(text, &replaced);
    if (replaced && firstReplacement_.empty()) {
        firstReplacement_ = "row " + std::to_string(row + 1);
        if (report) {
            firstReplacement_ += " of the " + reportName_ + " sheet";
        } else {
            firstReplacement_ += ", column " + Column_letters(column);
            if (column < columnNames_.size() && !columnNames_[column].empty()) {
                firstReplacement_ += " (\"" + columnNames_[column] + "\")";
            }
            firstReplacement_ += " of the Results sheet";
        }
    }
    kept.resize(Utf8_prefix(kept, MaxCellBytes).size());
    return kept;
}

void XlsxBook::Write_text(std::size_t column, std::string_view text, bool header) {
    if (widths_.size() <= column) widths_.resize(column + 1, 0);
    widths_[column] = std::max(widths_[column], std::min(Display_width(text), MaxWidth));
    const std::string kept = Cell_text(text, false, resultRow_, column);
    if (header) columnNames_[column] = kept;
    writer_->Text(ResultsSheet, resultRow_, column, kept,
                  header ? XlsxWriter::Style::Bold : XlsxWriter::Style::Plain);
}

void XlsxBook::Add_header(const std::vector<std::string>& names) {
    columnNames_.assign(names.size(), std::string());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty()) Write_text(i, names[i], true);
    }
    ++resultRow_;
}

void XlsxBook::Add_row(const std::vector<OutputCell>& cells) {
    // Results continued on another sheet would be lost to every program that reads the first
    // one, as the rows past the grid would be: the run stops instead, and nothing is written.
    if (resultRow_ >= MaxRows) {
        throw InputError("a workbook's sheet holds " + std::to_string(MaxRows) +
                             " rows, the header and " + std::to_string(MaxRows - 1) +
                             " results, and there are more rows to write",
                         {RemedyKind::OtherFormat, "csv"});
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const OutputCell& cell = cells[i];
        if (cell.Number) {
            if (widths_.size() <= i) widths_.resize(i + 1, 0);
            // Once a column is as wide as any number, its numbers need not be measured.
            if (widths_[i] < MaxNumberWidth) {
                widths_[i] = std::max(widths_[i], std::min(Number_width(*cell.Number), MaxWidth));
            }
            writer_->Number(ResultsSheet, resultRow_, i, *cell.Number);
        } else if (!cell.Text.empty()) {
            Write_text(i, cell.Text, false);
        }
    }
    ++resultRow_;
}

void XlsxBook::Add_report(std::string_view text) {
    // A report that does not fit in what is left of the sheet starts the next one, so that no
    // report is split; only one longer than a whole sheet goes on over sheets.
    if (reportRow_ > 0 && Line_count(text) > MaxRows - reportRow_) Add_report_sheet();
    while (!text.empty()) {
        if (reportRow_ >= MaxRows) Add_report_sheet();
        const std::size_t end = text.find('\n');
        const std::string line = Cell_text(text.substr(0, end), true, reportRow_, 0);
        if (!line.empty()) {
            writer_->Text(reportSheet_, reportRow_, 0, line, XlsxWriter::Style::Fixed);
        }
        ++reportRow_;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void XlsxBook::Close() {
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        writer_->Set_width(ResultsSheet, i,
                           static_cast<double>(std::max<std::size_t>(widths_[i], 4) + 2));
    }
    writer_->Close();
}

}  // namespace norav

#else

namespace norav {

XlsxBook::XlsxBook(const std::string&, const std::vector<std::string>&, const std::string&, int) {
    throw std::runtime_error("this build of norav-score does not write workbooks");
}
XlsxBook::~XlsxBook() = default;
std::optional<double> XlsxBook::Plain_number(std::string_view) { return std::nullopt; }
void XlsxBook::Add_header(const std::vector<std::string>&) {}
void XlsxBook::Write_text(std::size_t, std::string_view, bool) {}
void XlsxBook::Add_row(const std::vector<OutputCell>&) {}
void XlsxBook::Add_report(std::string_view) {}
void XlsxBook::Close() {}

}  // namespace norav

#endif
