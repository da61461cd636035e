#pragma once

#include <stdexcept>
#include <string>

namespace norav {

// Raised where the arithmetic has no finite answer (a zero divisor, the logarithm of a negative
// number, a result that is not finite). C++ does not trap, so the routines test and throw; the
// command that called them ends and its handler shows the message.
class ArithmeticError : public std::runtime_error {
  public:
    explicit ArithmeticError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace norav
