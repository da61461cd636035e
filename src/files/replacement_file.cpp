#include "files/replacement_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "files/ending_signals.hpp"
#include "files/file_write_error.hpp"
#include "files/temporary_names.hpp"

#ifndef O_BINARY
#define O_BINARY 0  // only Windows tells text files from binary ones
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

namespace norav {

namespace {

namespace fs = std::filesystem;
using detail::EndingSignalsHeld;

// name with its symbolic links followed, also to a file that does not exist yet: a relative link
// is taken from the link's folder.
fs::path Follow_links(const fs::path& name, std::error_code& error) {
    fs::path path = name;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            error.clear();  // a name not taken yet is no error here
            return path;
        }
        const fs::path next = fs::read_symlink(path, error);
        if (error) return {};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

fs::path Folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

int Sync(int descriptor) {
#ifdef _WIN32
    return _commit(descriptor);
#else
    if (::fsync(descriptor) == 0) return 0;
    // File systems that cannot sync a file say so; the rename still makes the file whole.
    return errno == EINVAL || errno == ENOTSUP ? 0 : -1;
#endif
}

#ifndef _WIN32
// The replaced file's owner, group and permissions for the new file, as far as this user may
// give them. Set before the file has a name (or while only its 0600 allows anyone in).
void Keep_owner_and_mode(int descriptor, const struct stat& replaced) {
    mode_t mode = replaced.st_mode & 0777;
    const uid_t user = replaced.st_uid == ::geteuid() ? static_cast<uid_t>(-1) : replaced.st_uid;
    if (::fchown(descriptor, user, replaced.st_gid) != 0) {
        // Only root may give a file away; a member of the group may still give it the group.
        if (::fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
            // The group's permissions would go to another group.
        }
    }
    struct stat made {};
    if (::fstat(descriptor, &made) != 0 || made.st_gid != replaced.st_gid) mode &= ~mode_t{070};
    // On failure the file keeps the 0600 it was made with: too private, never too open.
    ::fchmod(descriptor, mode);
}
#endif

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& target) : target_(target) {
    const auto refuse = [this](FileStep step, const std::string& reason) {
        throw FileWriteError(step, target_, reason);
    };
    const std::string name = target.string();
    struct stat info {};
    const bool exists = ::stat(name.c_str(), &info) == 0;
    if (!exists) {
        const int error = errno;
        if (error != ENOENT) refuse(FileStep::Create, Error_text(error));
    }
    if (exists && S_ISDIR(info.st_mode)) refuse(FileStep::Open, Error_text(EISDIR));
    if (exists && !S_ISREG(info.st_mode)) refuse(FileStep::Open, "Not a regular file");

    // The file to replace, or to make at the end of a dangling link, by its path.
    std::error_code followError;
    replaced_ = Follow_links(target, followError);
    if (followError) refuse(FileStep::Open, followError.message());
    const std::string replaced = replaced_.string();
    if (exists) {
        // A link to a file that was removed, or that lies outside this view of the file
        // system, gives a path that is not the file.
        struct stat found {};
        if (::stat(replaced.c_str(), &found) != 0 || found.st_dev != info.st_dev ||
            found.st_ino != info.st_ino) {
            refuse(FileStep::Open, "the file its link leads to has no path to replace");
        }
        // Renaming over a file needs only its folder; the user must also be one who could
        // write the file itself. Opened without truncating, and closed at once.
        const int probe =
            ::open(replaced.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_BINARY | O_CLOEXEC);
        if (probe < 0) {
            const int error = errno;
            refuse(FileStep::Open, Error_text(error));
        }
        ::close(probe);
    }

    const fs::path folder = Folder_of(replaced_);
    Remove_leftover_temporary_files(folder);
    // A replacement is private until it has the replaced file's permissions; a new file has the
    // usual ones (0666 less the umask) from the start.
    const int mode = exists ? 0600 : 0666;
#ifdef O_TMPFILE
    descriptor_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descriptor_ >= 0) {
        // Linked in at the commit through its /proc name, which must lead to it.
        writeName_ = "/proc/self/fd/" + std::to_string(descriptor_);
        struct stat opened {};
        struct stat reached {};
        unnamed_ = ::fstat(descriptor_, &opened) == 0 &&
                   ::stat(writeName_.c_str(), &reached) == 0 && opened.st_dev == reached.st_dev &&
                   opened.st_ino == reached.st_ino;
        if (!unnamed_) {
            ::close(descriptor_);
            descriptor_ = -1;
            writeName_.clear();
        }
    }
#endif
    // Without unnamed files (another system, or a file system without them), a named one.
    if (descriptor_ < 0) Open_named(mode);
#ifndef _WIN32
    if (exists) Keep_owner_and_mode(descriptor_, info);
#endif
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Open_named(int mode) {
    const fs::path folder = Folder_of(replaced_);
    const EndingSignalsHeld held;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = (folder / Temporary_name_for(replaced_)).string();
        descriptor_ =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, mode);
        if (descriptor_ >= 0) {
            named_ = std::move(candidate);
            writeName_ = named_;
            detail::Register_temporary_file(named_.c_str());
            return;
        }
        const int error = errno;
        if (error != EEXIST) throw FileWriteError(FileStep::Create, target_, Error_text(error));
    }
    throw FileWriteError(FileStep::Create, target_, "no free name for a temporary file beside it");
}

void ReplacementFile::Write(std::string_view bytes) {
    // Pieces that every system's write takes whole in its count.
    constexpr std::size_t Piece = std::size_t{1} << 30;
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t size = std::min(bytes.size() - done, Piece);
        const auto written = ::write(descriptor_, bytes.data() + done, static_cast<unsigned>(size));
        if (written < 0) {
            const int error = errno;
            if (error != EINTR) Fail(error);
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
}

void ReplacementFile::Fail(int error) {
    Discard();
    throw FileWriteError(FileStep::Write, target_, Error_text(error));
}

void ReplacementFile::Put_in_place() {
    {
        const EndingSignalsHeld held;
#ifdef O_TMPFILE
        // An unnamed file gets a temporary name beside the target first: a link cannot replace.
        for (int attempt = 0; unnamed_ && named_.empty(); ++attempt) {
            std::string candidate = (Folder_of(replaced_) / Temporary_name_for(replaced_)).string();
            if (::linkat(AT_FDCWD, writeName_.c_str(), AT_FDCWD, candidate.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                named_ = std::move(candidate);
                detail::Register_temporary_file(named_.c_str());
            } else {
                const int error = errno;
                if (error != EEXIST || attempt == 100) Fail(error);
            }
        }
#endif
    }
    // Closed before the rename: Windows renames no open file.
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) {
        const int error = errno;
        Fail(error);
    }
    const EndingSignalsHeld held;
    std::error_code error;
    fs::rename(named_, replaced_, error);
    if (error) {
        Discard();
        throw FileWriteError(FileStep::Write, target_, error.message());
    }
    detail::Unregister_temporary_file(named_.c_str());
    named_.clear();
}

void ReplacementFile::Commit() {
    if (descriptor_ < 0) throw FileWriteError(FileStep::Write, target_, "the file was closed");
    // On the disk before it takes the name, so that a crash cannot leave the name on a file
    // whose blocks were never written.
    if (Sync(descriptor_) != 0) {
        const int error = errno;
        Fail(error);
    }
    Put_in_place();
#ifndef _WIN32
    // The rename itself on the disk too.
    const int folder = ::open(Folder_of(replaced_).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
}

void ReplacementFile::Discard() noexcept {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (named_.empty()) return;
    const EndingSignalsHeld held;
    std::remove(named_.c_str());
    detail::Unregister_temporary_file(named_.c_str());
    named_.clear();
}

}  // namespace norav
