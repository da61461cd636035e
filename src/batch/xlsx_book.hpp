#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/output_columns.hpp"

namespace norav {

class XlsxWriter;

// The workbook the xlsx format writes: a "Results" sheet with the output rows (a bold, frozen
// header; number cells as numbers, text cells as text; widths fitted) and a "Report" sheet with
// the report text, one line a row in a fixed-width font, continued on "Report 2", "Report 3" and
// on past a sheet's grid. Results past the grid are refused (Add_row throws), since a reader of
// the workbook would take the first sheet for all of them. Every write is checked, and numbers
// read back exactly (XlsxWriter). The same rows
// give the same bytes: the document is dated SOURCE_DATE_EPOCH when that is set, else 2000-01-01.
// Rows are streamed to temporary files, so memory stays flat. Text that a workbook cannot hold is
// shown as U+FFFD (Workbook_text), and a cell longer than a sheet takes is cut between characters.
// Builds without the workbook library throw on construction.
class XlsxBook {
  public:
#ifdef NORAV_HAVE_XLSX
    static constexpr bool Supported = true;
#else
    static constexpr bool Supported = false;
#endif

    // header holds the column names; messages call the file shownName when it is given; threads
    // deflate it. Throws std::runtime_error when the file cannot be made.
    XlsxBook(const std::string& path, const std::vector<std::string>& header,
             const std::string& shownName = {}, int threads = 1);
    // A book that is not closed is dropped unwritten; removing its file is its maker's concern.
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // One row of the results; throws std::runtime_error past the sheet's grid or when a write
    // fails.
    void Add_row(const std::vector<OutputCell>& cells);
    // Whole lines of the report, kept on one sheet when they fit in a sheet (one report each
    // call); throws std::runtime_error when a write fails.
    void Add_report(std::string_view text);
    void Close();  // throws std::runtime_error when the write fails

    // The number a text cell holds when the text is that number's shortest exact form ("40",
    // "-2.5", "0.1"), so that the cell shows the same as a number; nullopt for other text ("007",
    // "1.50", "1e3", "-0", an id too long for a double), which stays text.
    static std::optional<double> Plain_number(std::string_view text);

    // The first cell whose text was replaced ("row 3, column A (\"id\") of the Results sheet"),
    // empty while none was.
    const std::string& First_replacement() const { return firstReplacement_; }

  private:
    static constexpr std::size_t ResultsSheet = 0;
    void Add_report_sheet();
    void Add_header(const std::vector<std::string>& names);
    // A text cell of the results, its width counted.
    void Write_text(std::size_t column, std::string_view text, bool header);
    // text as the sheet can hold it; the cell (of the report sheet or the results) is named
    // should it be the first whose text had to be changed.
    std::string Cell_text(std::string_view text, bool report, std::uint32_t row,
                          std::size_t column);

    std::string shownName_;
    std::unique_ptr<XlsxWriter> writer_;
    std::vector<std::size_t> widths_;
    std::vector<std::string> columnNames_;
    std::string firstReplacement_;
    std::uint32_t resultRow_ = 0;
    std::uint32_t reportRow_ = 0;
    std::uint32_t reportSheets_ = 0;
    std::size_t reportSheet_ = 0;
    std::string reportName_;
};

}  // namespace norav
