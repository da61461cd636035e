#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tables/record_source.hpp"
#include "tables/sheet_source.hpp"

namespace norav {

namespace detail {
class XlsxSheetStream;
}  // namespace detail

// A sheet of an xlsx workbook (.xlsx, .xlsm) as records: one a sheet row, its line the sheet's
// row number, cells as the sheet shows their values (numbers in their stored form unless their
// format shows a date, a time or a zero-padded id (sheet_values.hpp), shared and inline texts,
// TRUE/FALSE, error values such as #N/A). Rows are as wide as the header, unless they hold values
// further right. The sheet is the one the SheetChoice picks (hidden sheets passed over unless
// named). The totals rows of the sheet's Excel tables are left out; rows the sheet hides are read
// as any other, and counted. A number cell whose format is not plain (sheet_values.hpp) is listed
// in its record's Formatted. A formula without a saved value
// (as libraries that compute nothing write them) stops the reading with the cell named. Reads
// through the zip and XML libraries; builds without them throw.
//
// The sheet is inflated and parsed a piece at a time as rows are asked for, so memory stays
// bounded whatever the sizes the zip declares or its parts really have. A row is bounded as a
// CSV record is (CsvReader::MaxRecordFields cells, CsvReader::MaxRecordBytes bytes of cells): one
// past either is delivered in part with its error. The shared strings are held whole, within
// MaxSharedStringBytes and MaxSharedStrings. The XML of each part is parsed within
// MaxParserBytes and MaxDepth, and the sheet must start or end a row within
// CsvReader::MaxRawRecordBytes of XML. A cell or row outside a sheet's grid, a bound passed other
// than a row's, or a part that breaks the format throw InputError, naming the bound or the place.
class XlsxSheetReader : public SheetSource {
  public:
    static constexpr std::uint32_t MaxRows = 1048576;  // a sheet's grid: XFD1048576 is its end
    static constexpr std::uint32_t MaxColumns = 16384;
    static constexpr std::size_t MaxSharedStringBytes = std::size_t{16} << 20;
    static constexpr std::size_t MaxSharedStrings = std::size_t{1} << 20;
    static constexpr std::size_t MaxParserBytes = std::size_t{8} << 20;
    static constexpr int MaxDepth = 256;

    // Throws InputError when the file is not a workbook this reads, when the choice picks no
    // sheet, or when a bound is broken while its shared strings, styles and the way to its sheet
    // are read. Messages call the file shownName, or path when that is empty.
    explicit XlsxSheetReader(const std::string& path, const SheetChoice& choice = {},
                             const std::string& shownName = {});
    ~XlsxSheetReader() override;
    XlsxSheetReader(const XlsxSheetReader&) = delete;
    XlsxSheetReader& operator=(const XlsxSheetReader&) = delete;

    bool Next(CsvRecord& record) override;

    // The share of the file's bytes that the sheet's XML parsed so far stands for (measured
    // against the size the zip declares for it, and never past the file's size): it only feeds
    // the progress line.
    std::uint64_t Bytes_read() const override;

    const std::string& Sheet_name() const override;
    const std::vector<std::string>& Hidden_sheets() const override;
    const std::vector<TotalsRow>& Totals_rows() const override;
    std::uint64_t Hidden_rows() const override;
    bool Filtered() const override;

  private:
    std::unique_ptr<detail::XlsxSheetStream> stream_;
};

// The A1-style name of a cell, from its 0-based column and 1-based row: (27, 5) -> "AB5".
std::string Cell_name(std::uint64_t column, std::uint64_t row);

}  // namespace norav
