#pragma once

#include <stdexcept>
#include <string>

namespace norav {

// Raised when a file cannot be created, written or opened; the message names the file and the
// system's reason.
class FileError : public std::runtime_error {
  public:
    explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace norav
