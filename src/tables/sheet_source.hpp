#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/record_source.hpp"

namespace norav {

// Which sheet of a workbook to read. Wanted is a sheet's name or its number counted from 1: a
// sheet of that very name comes first (then one of that name in other case), so that a sheet
// named "2024" is found by its name; only when no sheet has the name does a whole number count
// sheets. Empty Wanted takes the first sheet that is not hidden whose header row (its first row
// holding a value) passes Holds_scores (which the caller gives: a sheet's content means nothing
// here); or the first sheet not hidden, when Holds_scores is empty. A hidden sheet is read only
// when Wanted names it.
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

// The sheets as messages list them: 1 "Scores", 2 "Notes", the first twenty and how many more.
std::string Sheet_list(const std::vector<std::string>& names);

// Sheet names for messages, quoted and joined by commas, the first 20 of them.
std::string Quoted_list(const std::vector<std::string>& names);

// A sheet choice that picks no sheet: Wanted names none (Wanted not empty), or no sheet's header
// passes Holds_scores (Wanted empty; hidden names the hidden sheets, which were not looked at).
// The front end words it in terms of how it was asked.
class SheetChoiceError : public InputError {
  public:
    SheetChoiceError(std::string shownName, std::string wanted, std::vector<std::string> names,
                     std::vector<std::string> hidden = {});
    const std::string& Shown_name() const { return shownName_; }
    const std::string& Wanted() const { return wanted_; }
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<std::string>& Hidden() const { return hidden_; }

  private:
    std::string shownName_;
    std::string wanted_;
    std::vector<std::string> names_;
    std::vector<std::string> hidden_;
};

}  // namespace norav
