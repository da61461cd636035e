#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_columns.hpp"  // Holds_score_columns, for SheetChoice
#include "cli/record_source.hpp"

namespace norav {

// Which sheet of a workbook to read. Wanted is a sheet's name or its number counted from 1: a
// sheet of that very name comes first (then one of that name in other case), so that a sheet
// named "2024" is found by its name; only when no sheet has the name does a whole number count
// sheets. Empty Wanted takes the first sheet that is not hidden whose header row (its first row
// holding a value) passes Holds_scores; or the first sheet not hidden, when Holds_scores is
// empty. A hidden sheet is read only when Wanted names it.
struct SheetChoice {
    std::string Wanted;
    std::function<bool(const std::vector<std::string>&)> Holds_scores;
};

// A workbook's sheet as records: rows as CsvRecords numbered by the sheet's rows, cells as the
// sheet shows them (sheet_values.hpp); empty rows before the header are passed over.
class SheetSource : public RecordSource {
  public:
    // The rows of a table (an Excel table) that are its totals: sums and averages, no person's.
    struct TotalsRow {
        std::string Table;
        std::uint64_t Row = 0;
    };

    // The sheet being read.
    virtual const std::string& Sheet_name() const = 0;

    // The hidden sheets passed over while the sheet was chosen; empty when Wanted named it.
    virtual const std::vector<std::string>& Hidden_sheets() const = 0;

    // The totals rows of the sheet's tables: their cells inside the table are left out of the
    // records (a row holding nothing else is then blank).
    virtual const std::vector<TotalsRow>& Totals_rows() const = 0;

    // The rows read so far that the sheet hides, and whether a filter is on (known once every
    // row is read). Hidden rows are read as any other.
    virtual std::uint64_t Hidden_rows() const = 0;
    virtual bool Filtered() const = 0;

    // A row's error says all.
    std::string Error_prefix() const override { return {}; }
    std::string Sheet_of_cells() const override { return Sheet_name(); }
};

// text cut to FormattedCell::MaxText bytes between characters, "..." marking a cut.
std::string Message_text(std::string_view text);

// What a build without the zip and XML libraries says of a workbook.
inline constexpr std::string_view NoWorkbookReader =
    "this build of norav-score does not read workbooks";

// The sheet that Wanted picks among names (SheetChoice); nullopt when none.
std::optional<std::size_t> Wanted_sheet(const std::vector<std::string>& names,
                                        std::string_view wanted);

// Sheet names for messages, quoted and joined by commas, the first 20 of them.
std::string Quoted_list(const std::vector<std::string>& names);

// The message for a Wanted that picks no sheet, listing the sheets.
std::string Unknown_sheet_message(std::string_view shownName, std::string_view wanted,
                                  const std::vector<std::string>& names);

// The message for a workbook none of whose sheets holds score columns; hidden names the hidden
// sheets, which were not looked at.
std::string No_score_sheet_message(std::string_view shownName,
                                   const std::vector<std::string>& names,
                                   const std::vector<std::string>& hidden = {});

// A workbook's sheet, by the workbook's content: an xlsx workbook (.xlsx, .xlsm) or an
// OpenDocument spreadsheet (.ods). shownName is what messages call the file. Throws InputError
// for any other zip file, for a sheet choice that picks no sheet, and as the readers do.
std::unique_ptr<SheetSource> Open_workbook(const std::string& path, const std::string& shownName,
                                           const SheetChoice& choice);

// A workbook that comes through a stream (standard input, a pipe), copied whole into a file of
// the temporary folder that only this user may read, for the zip library that seeks in it. The
// file is removed by Remove, or when this goes; a reader that has it open reads on.
class SpooledInput {
  public:
    // Far beyond a workbook of a sheet's million rows; an endless stream must not fill the disk.
    static constexpr std::uint64_t MaxBytes = std::uint64_t{4} << 30;

    // Copies everything source gives, up to maxBytes. Throws InputError past them, and
    // std::runtime_error when reading fails or the file cannot be made or written (it is then
    // removed).
    explicit SpooledInput(std::streambuf& source, std::uint64_t maxBytes = MaxBytes);
    ~SpooledInput();
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;

    const std::string& Path() const { return path_; }
    std::uint64_t Size() const { return size_; }
    void Remove();

  private:
    std::string path_;
    std::uint64_t size_ = 0;
};

}  // namespace norav
