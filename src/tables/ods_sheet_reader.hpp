#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tables/sheet_source.hpp"

namespace norav {

namespace detail {
class OdsSheetStream;
}  // namespace detail

// A sheet (table) of an OpenDocument spreadsheet (.ods) as records, as XlsxSheetReader reads an
// xlsx sheet: one a row, its line the sheet's row number, rows as wide as the header. Cells show
// their values as the sheet does: numbers in the exact form the file stores (office:value), or
// their shown text when that is the same whole number padded with zeros ("007"); dates as the
// file's ISO 8601 date value; times as "14:30:00"; TRUE/FALSE; error values as shown; text as
// its paragraphs joined by line breaks (annotations left out). Repeated rows and cells count as
// often as they are repeated; repeated empty rows are passed over. A formula without a saved
// value stops the reading with the cell named. Hidden tables (a table style with table:display
// "false") are passed over unless named; rows the table hides are read, and counted. Cells of a
// percentage, currency, date or time value are listed in their record's Formatted.
//
// content.xml is parsed a piece at a time as rows are asked for, within the bounds of the xlsx
// reader (a sheet's grid, the XML parser's memory and depth, a row's cells); rows that a repeat
// count copies may add at most MaxRepeatedBytes of cells in all. Builds without the zip and XML
// libraries throw.
class OdsSheetReader : public SheetSource {
  public:
    static constexpr std::uint64_t MaxRepeatedBytes = std::uint64_t{256} << 20;

    // Throws InputError when the file is not an OpenDocument spreadsheet, when the choice picks
    // no sheet, or when the content breaks a bound before the sheet's header. Messages call the
    // file shownName, or path when that is empty.
    explicit OdsSheetReader(const std::string& path, const SheetChoice& choice = {},
                            const std::string& shownName = {});
    ~OdsSheetReader() override;
    OdsSheetReader(const OdsSheetReader&) = delete;
    OdsSheetReader& operator=(const OdsSheetReader&) = delete;

    bool Next(CsvRecord& record) override;

    // As XlsxSheetReader's, measured against content.xml.
    std::uint64_t Bytes_read() const override;

    const std::string& Sheet_name() const override;
    const std::vector<std::string>& Hidden_sheets() const override;
    const std::vector<TotalsRow>& Totals_rows() const override;
    std::uint64_t Hidden_rows() const override;
    bool Filtered() const override;

  private:
    std::unique_ptr<detail::OdsSheetStream> stream_;
};

}  // namespace norav
