#pragma once

#include <cstdint>

#include "numeric/extended.hpp"

namespace norav {

// x to the whole power n by repeated squaring; x = 0 with n < 0 raises ArithmeticError.
Extended Int_power(Extended x, std::int32_t n);

// base to a real exponent: the squaring path for whole exponents, exp(e ln b) otherwise.
// A negative base with a fractional exponent raises ArithmeticError.
Extended Real_power(Extended base, Extended exponent);

// base to a whole power in 32-bit integer arithmetic; an exponent of 0 or less gives 1.
std::int32_t Integer_power(std::int32_t base, std::int32_t exponent);

}  // namespace norav
