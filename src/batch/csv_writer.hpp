#pragma once

#include <string>
#include <string_view>

namespace norav {

// Appends one CSV field to out, quoted (with doubled quotes) only when it holds a comma, a quote
// or a line break, as RFC 4180 asks.
void Append_csv_field(std::string& out, std::string_view field);

// Whether a spreadsheet program opening the CSV would take the text cell for a formula: it starts
// with =, +, -, @, a tab or a carriage return and is not a plain decimal number such as -3 or
// +1.5e2 (which reads as that number whatever it starts with).
bool Looks_like_formula(std::string_view cell);

// Appends a text cell of the input (an id, a carried cell or column name) as Append_csv_field
// does; when safe and the cell looks like a formula, after a ' that has a spreadsheet program
// show the text instead of evaluating it. The cell is otherwise unchanged, so ids still join.
void Append_csv_text(std::string& out, std::string_view cell, bool safe);

// Appends value with significantDigits, as "%.*g" prints it but never with an exponent (0.00001,
// not 1e-05); 17 read back to the same double. Zero prints as "0" whatever its sign.
void Append_csv_number(std::string& out, double value, int significantDigits = 17);

}  // namespace norav
