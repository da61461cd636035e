#pragma once

#include <string>
#include <string_view>

namespace norav {

// Appends one CSV field to out, quoted (with doubled quotes) only when it holds a comma, a quote
// or a line break, as RFC 4180 asks.
void Append_csv_field(std::string& out, std::string_view field);

// Appends value with 17 significant digits, as "%.17g" prints it, so that it reads back to the
// same double. Zero prints as "0" whatever its sign.
void Append_csv_number(std::string& out, double value);

}  // namespace norav
