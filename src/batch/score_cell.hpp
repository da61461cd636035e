#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/record_source.hpp"

namespace norav {

// How score cells are read before the worksheet's checks see them.
struct CellRules {
    // Texts that stand for a missing score, compared without regard to ASCII case and the
    // blanks around them. One that is a decimal number (-99) also stands for every cell of the
    // same value (-99.0, -99.00, as other programs write the code).
    std::vector<std::string> MissingTexts = Default_missing_texts();
    bool DecimalComma = false;  // a comma in a score cell is a decimal point

    static std::vector<std::string> Default_missing_texts() { return {"NA", "N/A", "NaN", "#N/A"}; }
};

// A score cell of the batch input as the rules read it: the text the worksheet's field would
// hold (empty for a missing score), or why the cell is refused.
struct ScoreCell {
    std::string Text;
    std::string Refusal;  // on one line; empty unless the cell is refused
    Remedy Suggested;     // for a refused cell that looks like a missing-value code
    // The cell as the output echoes it, refused or not, so that scoring the output again reads
    // what this run read: blanks around it dropped, a decimal comma made a point; empty for a
    // missing score.
    std::string Entered;

    bool Refused() const { return !Refusal.empty(); }
};

// The batch's reading of one score cell. The worksheet's parser refuses a text without digits
// ("-", ".") or with a blank between its characters as a non-number; a file from a program needs
// more words than that: there "." is how SAS and SPSS write a missing value. So blanks (space,
// tab, no-break space) around the cell are dropped; a cell of blanks, or one of the missing
// texts, is a missing score; a cell with no digit, or with a blank between its characters, is
// refused with its reason, and one that looks like a missing value code is refused with the remedy
// of taking it for one. Everything else is left to the worksheet's checks.
ScoreCell Read_score_cell(std::string_view cell, const CellRules& rules);

// Whether two texts are decimal numbers (a sign, digits with at most one point among them) of
// the same value, compared digit by digit rather than through a double, so that no two
// different numbers are taken for one: "-99" and "-099.00" are, "0" and "-0.0" too.
bool Same_decimal_value(std::string_view a, std::string_view b);

}  // namespace norav
