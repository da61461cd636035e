#pragma once

#include <cstdint>
#include <string>

#include "numeric/extended.hpp"

namespace norav {

// True when |a - b| < 5e-12: an absolute tolerance, strict comparison.
bool Nearly_equal(Extended a, Extended b);

// True when |x| < 2147483647 and x is within 5e-12 of the nearest whole number.
bool Is_integer(Extended x);

// x with at most twelve decimals, rounded half away from zero, trailing zeros and a trailing
// point dropped, '.' as the separator, no exponent, no grouping ("0.5", "-2147483647").
std::string Format_number(Extended x);

// Raises EArgumentError with the text of the number when condition is true; otherwise true.
bool Check_argument(bool condition, int number);

// Applies the comparison rule of the number to value and bound and raises EArgumentError with
// the text of the number followed by Format_number(bound) when it fails:
//   1301, 1305, 1309: value must be greater than bound;
//   1302, 1306, 1310: value must not be less than bound;
//   1303, 1307, 1311: value must be less than bound;
//   1315: value must not be greater than bound;
// every other number passes. Comparing a NaN is an invalid operation (ArithmeticError).
bool Check_bound(int number, Extended value, Extended bound);

// Largest whole number not above x. Outside the signed 32-bit range (or NaN) the conversion is
// an invalid operation and raises ArithmeticError.
std::int32_t Floor_int(Extended x);

}  // namespace norav
