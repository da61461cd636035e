#pragma once

#include <memory>
#include <string>

namespace norav {

class ReplacementFile;

// The file -o names. A regular file, or a name not taken yet, is a ReplacementFile: written
// into a new file beside it and put in its place once the run has succeeded, so that the name
// holds either what it held before or the whole new output, links followed, permissions and
// owner kept, and a file this user could not write refused. A device or a FIFO is written
// straight through and never removed; a directory is refused.
//
// While a named temporary file exists, the ending signals remove it before they end the process
// (Remove_temporary_file_on_ending_signals). One OutputFile at a time.
class OutputFile {
  public:
    // Throws std::runtime_error, "cannot write NAME: " and the reason, when the output cannot be
    // made or is a directory, and when regularOnly and it is a device or FIFO.
    OutputFile(const std::string& name, bool regularOnly);
    ~OutputFile();  // removes the new file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where the output is written: the descriptor, and a name for a writer that opens the file
    // itself.
    int Descriptor() const;
    const std::string& Write_name() const;

    // Makes what was written the named file's. Throws std::runtime_error, leaving the file as
    // it was, when that fails.
    void Commit();

  private:
    std::string name_;                              // as given, for messages
    std::unique_ptr<ReplacementFile> replacement_;  // null when written straight through
    int device_ = -1;                               // the device or FIFO written straight through
};

}  // namespace norav
