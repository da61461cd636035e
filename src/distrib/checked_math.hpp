#pragma once

#include <cmath>

#include "numeric/extended.hpp"

namespace norav {

// The arithmetic does not trap, so the library tests its intermediates where a trap would have
// ended the computation: a NaN is an invalid operation, an infinity an overflow or a division
// by zero. Each failure raises ArithmeticError.
[[noreturn]] void Raise_invalid_operation();
[[noreturn]] void Raise_division_by_zero();
[[noreturn]] void Raise_overflow();

// v itself when finite; otherwise raises (NaN: invalid operation, infinity: overflow).
inline Extended Checked(Extended v) {
    if (!std::isfinite(v)) {
        if (std::isnan(v)) Raise_invalid_operation();
        Raise_overflow();
    }
    return v;
}

// ln v for v > 0; ln 0 is a division by zero, ln of a negative number or NaN invalid.
inline Extended Checked_ln(Extended v) {
    if (!(v > 0.0_x)) {
        if (v == 0.0_x) Raise_division_by_zero();
        Raise_invalid_operation();
    }
    return Checked(std::log(v));
}

// exp v, raising when it overflows; an underflow gives 0.
inline Extended Checked_exp(Extended v) { return Checked(std::exp(Checked(v))); }

// Square root of v >= 0.
inline Extended Checked_sqrt(Extended v) {
    if (!(v >= 0.0_x)) Raise_invalid_operation();
    return Checked(std::sqrt(v));
}

}  // namespace norav
