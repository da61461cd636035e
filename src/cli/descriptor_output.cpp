/*
 * Collects stream output in memory and writes it to the descriptor when the stream is synced. Puts
 * only extend the pending text, so errors show at sync, not at the put. The first failure is
 * remembered and decides the outcome of all later syncs.
 */
#include "cli/descriptor_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace norav {

namespace {

// The size of a regular file whose writes land at its end, or -1 when a failed write cannot be
// undone (a pipe, a terminal, a device, or a file written in its middle).
off_t End_to_restore(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
#ifdef F_GETFL
    const int flags = fcntl(descriptor, F_GETFL);
    // In append mode each write goes to the end whatever the offset, so the offset needs no
    // comparison.
    if (flags != -1 && (flags & O_APPEND) != 0) return info.st_size;
#endif
    return lseek(descriptor, 0, SEEK_CUR) == info.st_size ? info.st_size : -1;
}

}  // namespace

// The result is dropped here; a caller that must know of a failure has to sync beforehand.
DescriptorOutput::~DescriptorOutput() { sync(); }

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        pending_.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

int DescriptorOutput::sync() {
    if (failure_ != 0) {
        pending_.clear();
        errno = failure_;
        return -1;
    }
    if (pending_.empty()) return 0;
    const bool written = Write_all();
    pending_.clear();
    return written ? 0 : -1;
}

bool DescriptorOutput::Write_all() {
    const off_t end = End_to_restore(descriptor_);
    std::size_t done = 0;
    while (done < pending_.size()) {
        // A write may take only part of the text; the loop resumes after the bytes already
        // accepted.
        const auto n = ::write(descriptor_, pending_.data() + done, pending_.size() - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        failure_ = errno;
        // With 100 bytes before the sync and 30 of 50 written, the file returns to 100. Truncating
        // leaves the offset at 130, hence the seek.
        if (done > 0 && end >= 0 && ftruncate(descriptor_, end) == 0) {
            lseek(descriptor_, end, SEEK_SET);
        }
        // The calls that undo the write may have changed errno.
        errno = failure_;
        return false;
    }
    return true;
}

}  // namespace norav
