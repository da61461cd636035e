#pragma once

#include <cstddef>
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
// sheets. Empty Wanted takes the first sheet whose header row (its first row holding a value)
// passes Holds_scores (which the caller gives: a sheet's content means nothing here); or the
// first sheet, when Holds_scores is empty.
struct SheetChoice {
    std::string Wanted;
    std::function<bool(const std::vector<std::string>&)> Holds_scores;
};

// A workbook's sheet as records: rows as CsvRecords numbered by the sheet's rows, cells as the
// sheet shows them (sheet_values.hpp); empty rows before the header are passed over.
class SheetSource : public RecordSource {
  public:
    // The sheet being read.
    virtual const std::string& Sheet_name() const = 0;

    // A row's error says all.
    std::string Error_prefix() const override { return {}; }
};

// What a build without the zip and XML libraries says of a workbook.
inline constexpr std::string_view NoWorkbookReader =
    "this build of norav-score does not read workbooks";

// The sheet that Wanted picks among names (SheetChoice); nullopt when none.
std::optional<std::size_t> Wanted_sheet(const std::vector<std::string>& names,
                                        std::string_view wanted);

// The sheets as messages list them: 1 "Scores", 2 "Notes", the first twenty and how many more.
std::string Sheet_list(const std::vector<std::string>& names);

// A sheet choice that picks no sheet: Wanted names none (Wanted not empty), or no sheet's header
// passes Holds_scores (Wanted empty). The front end words it in terms of how it was asked.
class SheetChoiceError : public InputError {
  public:
    SheetChoiceError(std::string shownName, std::string wanted, std::vector<std::string> names);
    const std::string& Shown_name() const { return shownName_; }
    const std::string& Wanted() const { return wanted_; }
    const std::vector<std::string>& Names() const { return names_; }

  private:
    std::string shownName_;
    std::string wanted_;
    std::vector<std::string> names_;
};

}  // namespace norav
