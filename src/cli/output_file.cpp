/*
 * Picks between two ways of writing an output and carries the choice through to the end of the
 * run. The constructor follows the name with stat and, unless it throws, sets exactly one of
 * replacement_ and device_. The other methods choose by whether replacement_ is null. A caller
 * writes through Descriptor or Write_name and then calls Commit, where late errors come out as
 * exceptions; the destructor reports none.
 */
#include "cli/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "files/ending_signals.hpp"
#include "files/file_write_error.hpp"
#include "files/replacement_file.hpp"

#ifndef O_BINARY
#define O_BINARY 0  // only Windows tells text files from binary ones
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace norav {

namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
    throw std::runtime_error("cannot write " + name + ": " + reason);
}

}  // namespace

OutputFile::OutputFile(const std::string& name, bool regularOnly) : name_(name) {
    // What the name leads to, as the system follows it: a link in /proc such as /dev/stdout
    // leads to a pipe or a terminal whose link text is no path.
    struct stat info {};
    // Only ENOENT goes on to the replacement file: the name is free, or is a link to nothing. Any
    // other error, such as a folder that may not be searched, ends here.
    if (::stat(name.c_str(), &info) != 0) {
        const int error = errno;
        if (error != ENOENT) Fail(name, std::strerror(error));
    } else if (S_ISDIR(info.st_mode)) {
        Fail(name, "it is a directory");
    } else if (!S_ISREG(info.st_mode)) {
        if (regularOnly)
            Fail(name, "a workbook is written to a regular file, not to a device or FIFO");
        // There is no O_CREAT, so a device that vanished since the stat gives an error and not a
        // new regular file. Opening a FIFO waits here until it has a reader.
        device_ = ::open(name.c_str(), O_WRONLY | O_BINARY | O_CLOEXEC);
        if (device_ < 0) {
            const int error = errno;
            Fail(name, std::strerror(error));
        }
        return;
    }
    // This comes before the temporary file is made, so that a signal arriving just after its
    // creation already finds the removal in place.
    Remove_temporary_file_on_ending_signals();
    try {
        replacement_ = std::make_unique<ReplacementFile>(name);
    } catch (const FileWriteError& e) {
        Fail(name, e.Reason());
    }
}

OutputFile::~OutputFile() {
    if (device_ >= 0) ::close(device_);
}

int OutputFile::Descriptor() const { return replacement_ ? replacement_->Descriptor() : device_; }

const std::string& OutputFile::Write_name() const {
    return replacement_ ? replacement_->Write_name() : name_;
}

void OutputFile::Commit() {
    if (!replacement_) {
        // The member is cleared before the close, so that the destructor does not close the same
        // number again when Fail throws. A second Commit then finds -1 and does nothing.
        const int device = device_;
        device_ = -1;
        if (device >= 0 && ::close(device) != 0) {
            const int error = errno;
            Fail(name_, std::strerror(error));
        }
        return;
    }
    try {
        replacement_->Commit();
    } catch (const FileWriteError& e) {
        Fail(name_, e.Reason());
    }
}

}  // namespace norav
