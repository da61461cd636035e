/*
 * Raises the three kinds of arithmetic failure as one type, ArithmeticError, so one handler
 * catches them all; only the text differs.
 */
#include "distrib/checked_math.hpp"

#include "numeric/arithmetic_error.hpp"

namespace norav {

void Raise_invalid_operation() { throw ArithmeticError("Invalid floating point operation"); }

void Raise_division_by_zero() { throw ArithmeticError("Division by zero"); }

void Raise_overflow() { throw ArithmeticError("Floating point overflow"); }

}  // namespace norav
