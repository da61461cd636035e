#pragma once

#include <string>

namespace norav {

// The file -o names, written as a database commits. A regular file, or a name not taken yet, is
// written into a new file beside it that only this run knows, and that file is renamed over the
// name once the run has succeeded: the name holds either what it held before or the whole new
// output, never a part, whatever the run meets (a bad header, a full disk, a signal), and two
// runs writing one name leave one run's output whole. A symbolic link is followed: the file it
// points to is replaced and the link stays. A device or a FIFO is written straight through and
// never removed; a directory is refused. Only a file this run made is ever removed.
//
// While a temporary file exists, SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (unless ignored)
// remove it before the signal ends the process as it would have, and SIGXFSZ is ignored, so that
// a file grown past its limit is a write error that the run reports. One OutputFile at a time.
class OutputFile {
  public:
    // Throws std::runtime_error, "cannot write NAME: " and the reason, when the output cannot be
    // made or is a directory, and when regularOnly and it is a device or FIFO.
    OutputFile(const std::string& name, bool regularOnly);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where the output is written: the descriptor, and the file's name for a writer that opens
    // the file itself.
    int Descriptor() const { return descriptor_; }
    const std::string& Write_name() const { return temporary_.empty() ? target_ : temporary_; }

    // Makes what was written the named file's: to the disk, then renamed over the name. Throws
    // std::runtime_error, after removing the temporary file, when that fails.
    void Commit();

  private:
    void Discard() noexcept;

    std::string name_;       // as given, for messages
    std::string target_;     // the file replaced or written: the name with its links followed
    std::string temporary_;  // empty when the target is written straight through
    int descriptor_ = -1;
};

}  // namespace norav
