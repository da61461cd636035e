#pragma once

// Decimal digits of binary floating-point values, never touched by the locale. The standard
// library's floating-point to_chars gives them where it has one; elsewhere (the browser's
// library) printf's digits serve, and whatever the locale puts between them (a decimal point
// may be several bytes) is read back as a plain point. Both sources give the same text.

#include <optional>
#include <string>
#include <string_view>

namespace norav {

enum class DigitSource { Standard, Printf };

// Standard where the library has a floating-point to_chars, Printf elsewhere. Asking for
// Standard where there is none gives Printf's digits.
DigitSource Default_digit_source();

// A non-negative value in fixed notation with exactly `decimals` decimals, as "%.*Lf" prints it
// in the C locale: the exact binary value rounded correctly.
std::string Fixed_digits(long double magnitude, int decimals,
                         DigitSource source = Default_digit_source());

// A non-negative value in scientific notation with `decimals` digits after the point, as "%.*e"
// prints it in the C locale ("1.25e+02").
std::string Scientific_digits(double magnitude, int decimals,
                              DigitSource source = Default_digit_source());

// A value as "%.*g" prints it in the C locale with that many significant digits (17: a form
// that gives the value back).
void Append_general_digits(std::string& out, double value, int significantDigits,
                           DigitSource source = Default_digit_source());

// A finite value rounded to at most `significantDigits` significant digits, in fixed notation
// without trailing zeros after the point and without a point when none remain ("30.5", "0.00001",
// "120", "-2.25"; zero of either sign is "0"). Never an exponent, however large or small the
// value: a person reads it as a score. A non-finite value raises std::invalid_argument.
std::string Plain_decimal_digits(double value, int significantDigits,
                                 DigitSource source = Default_digit_source());

// A finite value in the fewest significant digits that read back to it, in plain decimal
// notation however large or small it is ("0.001", "30.5", "1000000000000000000000"): as a
// person or a program reads a score, never an exponent. Zero is "0" whatever its sign.
std::string Shortest_plain_digits(double value, DigitSource source = Default_digit_source());

// The value of a plain decimal number (a minus sign, digits with at most one point, as
// Shortest_plain_digits writes them; the caller holds the text to that form): the nearest double,
// nothing when it is too large for one; one too small for a double is zero with its sign.
std::optional<double> Plain_decimal_value(std::string_view digits);

}  // namespace norav
