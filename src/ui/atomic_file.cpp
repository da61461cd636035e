#include "ui/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "ui/file_error.hpp"

namespace norav {

namespace {

// The temporary file's name: the target's name, this marker and the digits of a random number.
constexpr std::string_view TemporaryMarker = ".norav-save-";
constexpr std::size_t TemporaryDigits = 9;

// When this run began: a temporary file older than that cannot belong to a save of this run, nor
// to one of another instance still writing, whose file is younger than its own save. A file
// system stamps files from a coarse clock that can lag this reading, so a file written just after
// the start may carry an earlier time: the bound keeps a margin below the start.
constexpr std::chrono::seconds FileClockSlack{2};
const std::filesystem::file_time_type RunStart =
    std::filesystem::file_time_type::clock::now() - FileClockSlack;

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    throw FileError(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// A new file next to the target, opened for writing; its name is returned in `temporary`.
int Create_temporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string digits = std::to_string(seed() % 1000000000U);
        digits.insert(0, TemporaryDigits - digits.size(), '0');
        temporary = path;
        temporary += std::string(TemporaryMarker) + digits;
        // The usual mode of a new file (the umask applies), unlike a 0600 temporary file.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool Is_temporary_file_name(std::string_view name) {
    const std::size_t marker = name.rfind(TemporaryMarker);
    if (marker == std::string_view::npos || marker == 0) return false;
    const std::string_view digits = name.substr(marker + TemporaryMarker.size());
    return digits.size() == TemporaryDigits &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Remove_leftover_temporary_files(const std::filesystem::path& folder) noexcept {
    std::error_code error;
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    // Stepped with an error code: the range loop's increment would throw.
    for (std::filesystem::directory_iterator entries(where, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code ignored;
        // Only a plain file of that name goes: never a link, a folder or a device.
        if (!Is_temporary_file_name(entry.path().filename().string()) ||
            !entry.is_regular_file(ignored) || entry.is_symlink(ignored)) {
            continue;
        }
        const std::filesystem::file_time_type written = entry.last_write_time(ignored);
        if (!ignored && written < RunStart) std::filesystem::remove(entry.path(), ignored);
    }
}

void Write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    Remove_leftover_temporary_files(path.parent_path());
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
