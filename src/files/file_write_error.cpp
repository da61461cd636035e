/*
 * Composes the message of a write failure and turns errno values into text.
 */
#include "files/file_write_error.hpp"

#include <cstring>

namespace norav {

// The step stays out of what().
FileWriteError::FileWriteError(FileStep step, const std::filesystem::path& path,
                               const std::string& reason)
    : std::runtime_error("cannot write " + path.string() + ": " + reason),
      step_(step),
      path_(path),
      reason_(reason) {}

// The string copies strerror's buffer, which a later call may overwrite.
std::string Error_text(int error) { return std::strerror(error); }

}  // namespace norav
