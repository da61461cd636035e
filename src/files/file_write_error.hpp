#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace norav {

// The step of writing a file that failed, for the caller's own words.
enum class FileStep {
    Folder,  // making a folder
    Open,    // the existing file cannot be written, or is no file that can be replaced
    Create,  // the new file cannot be made beside it
    Write,   // its bytes, or putting them on the disk, or putting the file in place
};

// The one error of this library: the step, the path as the caller gave it and the system's
// reason, already read (errno is never consulted after the throw).
class FileWriteError : public std::runtime_error {
  public:
    FileWriteError(FileStep step, const std::filesystem::path& path, const std::string& reason);

    FileStep Step() const { return step_; }
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

  private:
    FileStep step_;
    std::filesystem::path path_;
    std::string reason_;
};

// The system's text for an errno value.
std::string Error_text(int error);

}  // namespace norav
