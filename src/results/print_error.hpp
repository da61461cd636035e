#pragma once

#include <stdexcept>
#include <string>

namespace norav {

// Raised when there is no usable printer or a print job cannot start.
class PrintError : public std::runtime_error {
  public:
    explicit PrintError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace norav
