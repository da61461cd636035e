#include "cli/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#else
#include <signal.h>  // sigaction and pthread_sigmask, which <csignal> need not declare
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef O_BINARY
#define O_BINARY 0  // only Windows tells text files from binary ones
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace norav {

namespace {

namespace fs = std::filesystem;

// The signals that end a run and whose ending must not leave the temporary file behind.
#ifdef _WIN32
constexpr int EndingSignals[] = {SIGINT, SIGTERM};
#else
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
#endif

// The temporary file that a signal removes; null while there is none. A handler may read it.
std::atomic<const char*> pendingTemporary{nullptr};

void Remove_temporary_and_end(int signal) {
    const int saved = errno;
    if (const char* path = pendingTemporary.load()) ::unlink(path);
    errno = saved;
    // The handler was reset to the default on entry, and the signal is not held: it ends the
    // process now, with the status a shell expects of it.
    std::raise(signal);
}

void Install_signal_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#ifdef _WIN32
    for (const int signal : EndingSignals) {
        // What was ignored (a job started so) stays ignored.
        if (std::signal(signal, Remove_temporary_and_end) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
#else
    for (const int signal : EndingSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = Remove_temporary_and_end;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
#ifdef SIGXFSZ
    // A file that grows past its limit then fails the write (EFBIG), and the run ends as it does
    // on a full disk, instead of being killed with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#endif
}

// Holds the ending signals back while the temporary file is made, renamed or removed, so that a
// handler never misses a file nor removes one that has become the output.
class SignalsHeld {
  public:
#ifdef _WIN32
    // Windows has no signal mask: the short spans of making and renaming stay open there.
    SignalsHeld() {}
    ~SignalsHeld() {}
#else
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : EndingSignals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

  private:
    sigset_t saved_{};
#endif
  public:
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// name with its symbolic links followed, also to a file that does not exist yet: a relative link
// is taken from the link's folder.
fs::path Follow_links(const fs::path& name) {
    fs::path path = name;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) throw std::system_error(error);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

fs::path Folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

int Sync(int descriptor) {
#ifdef _WIN32
    return _commit(descriptor);
#else
    if (::fsync(descriptor) == 0) return 0;
    // File systems that cannot sync a file say so; the rename still makes the output whole.
    return errno == EINVAL || errno == ENOTSUP ? 0 : -1;
#endif
}

}  // namespace

OutputFile::OutputFile(const std::string& name, bool regularOnly) : name_(name) {
    const auto fail = [&name](const std::string& reason) {
        throw std::runtime_error("cannot write " + name + ": " + reason);
    };
    // What the name leads to, as the system follows it: a link in /proc such as /dev/stdout
    // leads to a pipe or a terminal whose link text is no path.
    struct stat info {};
    const bool exists = ::stat(name.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) fail(std::strerror(errno));
    if (exists && S_ISDIR(info.st_mode)) fail("it is a directory");
    if (exists && !S_ISREG(info.st_mode)) {
        if (regularOnly) fail("a workbook is written to a regular file, not to a device or FIFO");
        target_ = name;
        descriptor_ = ::open(name.c_str(), O_WRONLY | O_BINARY | O_CLOEXEC);
        if (descriptor_ < 0) fail(std::strerror(errno));
        return;
    }
    // The file to replace, or to make at the end of a dangling link, by its path.
    try {
        target_ = Follow_links(name).string();
    } catch (const std::system_error& e) {
        fail(e.code().message());
    }
    // A link to a file that was removed, or that lies outside this view of the file system, gives
    // a path that is not the file.
    struct stat found {};
    if (exists && (::stat(target_.c_str(), &found) != 0 || found.st_dev != info.st_dev ||
                   found.st_ino != info.st_ino)) {
        fail("the file its link leads to has no path to replace");
    }

    // A name beside the target that no other file has: made exclusively, with the permissions a
    // new file gets (0666 less the umask).
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    const fs::path target(target_);
    const std::string stem = "." + target.filename().string() + ".norav-";
    const SignalsHeld held;
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
        std::string suffix(8, 'x');
        for (char& c : suffix) c = Letters[pick() % (sizeof Letters - 1)];
        std::string candidate = (Folder_of(target) / (stem + suffix)).string();
        descriptor_ =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            temporary_ = std::move(candidate);
        } else if (errno != EEXIST) {
            fail(std::strerror(errno));
        }
    }
    if (descriptor_ < 0) fail("no free name for a temporary file beside it");
    pendingTemporary.store(temporary_.c_str());
    Install_signal_handlers();
#ifndef _WIN32
    // The file replaced keeps its owner and permissions: results made private stay private.
    if (exists) {
        if (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) {
            if (::fchown(descriptor_, info.st_uid, info.st_gid) != 0) {
                // Only root may give a file away; the run's own owner is what a new file has.
            }
        }
        ::fchmod(descriptor_, info.st_mode & 07777);
    }
#endif
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() noexcept {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (temporary_.empty()) return;
    const SignalsHeld held;
    ::unlink(temporary_.c_str());
    pendingTemporary.store(nullptr);
    temporary_.clear();
}

void OutputFile::Commit() {
    const auto fail = [this](int error) {
        Discard();
        throw std::runtime_error("cannot write " + name_ + ": " + std::strerror(error));
    };
    if (temporary_.empty()) {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (descriptor >= 0 && ::close(descriptor) != 0) fail(errno);
        return;
    }
    // On the disk before it takes the name, so that a crash cannot leave the name on a file
    // whose blocks were never written.
    if (Sync(descriptor_) != 0) fail(errno);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) fail(errno);
    {
        const SignalsHeld held;
        std::error_code error;
        fs::rename(temporary_, target_, error);
        if (error) {
            Discard();
            throw std::runtime_error("cannot write " + name_ + ": " + error.message());
        }
        pendingTemporary.store(nullptr);
        temporary_.clear();
    }
#ifndef _WIN32
    // The rename itself on the disk too.
    const int folder = ::open(Folder_of(target_).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
}

}  // namespace norav
