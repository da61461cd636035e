#include "ui/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "ui/file_error.hpp"

namespace norav {

namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    throw FileError(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// A new file next to the target, opened for writing; its name is returned in `temporary`.
int Create_temporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path;
        temporary += ".tmp" + std::to_string(seed() % 1000000000U);
        // The usual mode of a new file (the umask applies), unlike a 0600 temporary file.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

void Write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary;
    const int fd = Create_temporary(path, temporary);
    if (fd < 0) Fail("Cannot create file", path, errno);

    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno != EINTR) error = errno;
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
    // A full disk may show only when the data reach it.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail("Cannot write file", path, error);
    }
}

}  // namespace norav
