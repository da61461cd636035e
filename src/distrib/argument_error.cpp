/*
 * Hands the text to std::runtime_error and keeps the number beside it.
 */
#include "distrib/argument_error.hpp"

namespace norav {

EArgumentError::EArgumentError(int number, const std::string& message)
    : std::runtime_error(message), number_(number) {}

}  // namespace norav
