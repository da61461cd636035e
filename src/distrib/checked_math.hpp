#pragma once

#include <cmath>

namespace norav {

// The arithmetic does not trap, so the library tests its intermediates where a trap would have
// ended the computation: a NaN is an invalid operation, an infinity an overflow or a division
// by zero. Each failure raises ArithmeticError.
[[noreturn]] void Raise_invalid_operation();
[[noreturn]] void Raise_division_by_zero();
[[noreturn]] void Raise_overflow();

// v itself when finite; otherwise raises (NaN: invalid operation, infinity: overflow).
inline long double Checked(long double v) {
    if (!std::isfinite(v)) {
        if (std::isnan(v)) Raise_invalid_operation();
        Raise_overflow();
    }
    return v;
}

// ln v for v > 0; ln 0 is a division by zero, ln of a negative number or NaN invalid.
inline long double Checked_ln(long double v) {
    if (!(v > 0.0L)) {
        if (v == 0.0L) Raise_division_by_zero();
        Raise_invalid_operation();
    }
    return Checked(std::log(v));
}

// exp v, raising when it overflows; an underflow gives 0.
inline long double Checked_exp(long double v) { return Checked(std::exp(Checked(v))); }

// Square root of v >= 0.
inline long double Checked_sqrt(long double v) {
    if (!(v >= 0.0L)) Raise_invalid_operation();
    return Checked(std::sqrt(v));
}

}  // namespace norav
