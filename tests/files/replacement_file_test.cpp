#include "files/replacement_file.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "files/file_write_error.hpp"
#include "files/temporary_names.hpp"
#include "files/whole_file.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

struct stat Stat(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The id of a process that has ended.
pid_t Ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What body returns, run in a child process as another user (nobody) when this test runs as
// root, and as this user otherwise.
std::string As_another_user(const std::function<std::string()>& body) {
    int ends[2];
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string result;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0)) {
            result = "cannot become nobody";
        } else {
            result = body();
        }
        [[maybe_unused]] const ssize_t ignored = ::write(ends[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return result;
}

// The outcome of writing text to path: "written", or the step and the reason of the error.
std::string Write_outcome(const fs::path& path, const std::string& text) {
    try {
        Write_whole_file(path, text);
        return "written";
    } catch (const FileWriteError& e) {
        return std::string(e.Step() == FileStep::Open ? "open: " : "other: ") + e.Reason();
    }
}

TEST(TemporaryNames, NameTheirWriterOnThisComputerOnly) {
    const std::string own = Temporary_name_for("results.txt");
    EXPECT_TRUE(own.starts_with(".results.txt.norav-" + std::to_string(::getpid()) + "-")) << own;
    EXPECT_EQ(Temporary_file_writer(own), ::getpid());
    const std::string host = own.substr(own.size() - 17, 8);
    const struct {
        std::string Name;
        long long Writer;  // 0: none of ours
    } cases[] = {
        {".a.norav-123-" + host + "-abcdEF12", 123},
        {".a.norav-x.norav-7-" + host + "-abcdEF12", 7},
        {".a.norav-123-" + std::string(host.rbegin(), host.rend()) + "-abcdEF12",
         host == std::string(host.rbegin(), host.rend()) ? 123 : 0},  // another computer
        {"a.norav-123-" + host + "-abcdEF12", 0},
        {".a.norav-0-" + host + "-abcdEF12", 0},
        {".a.norav-0123-" + host + "-abcdEF12", 0},
        {".a.norav--12-" + host + "-abcdEF12", 0},
        {".a.norav-123-" + host + "-abcdEF1", 0},
        {".a.norav-123-" + host + "-abcdEF12.txt", 0},
        {".a.norav-123-" + host + "-abcd-F12", 0},
        {".results.txt.norav-AbCd1234", 0},  // an earlier version's
        {"results.txt.norav-save-012345678", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Temporary_file_writer(c.Name).value_or(0), c.Writer) << c.Name;
    }
    // A long name keeps its start, cut before a character, and leaves room for the rest.
    const std::string longName = std::string(63, 'n') + "\xc3\xa9" + std::string(150, 'n');
    const std::string cut = Temporary_name_for(longName);
    EXPECT_TRUE(cut.starts_with("." + std::string(63, 'n') + ".norav-")) << cut;
    EXPECT_LT(cut.size(), 255u);
}

// A write removes the plain files of the folder named as temporary files of this computer's
// processes that have ended; nothing of a running process, of another computer, no link, no
// folder, nothing below.
TEST(TemporaryNames, AWriteRemovesOnlyTheLeftoversOfEndedRuns) {
    const TempFolder temp("norav-leftovers");
    const fs::path& folder = temp.Path();
    const std::string ended = std::to_string(Ended_process());
    const std::string own = Temporary_name_for("x");
    const std::string host = own.substr(own.size() - 17, 8);
    const auto name = [&](const std::string& file, const std::string& process) {
        return "." + file + ".norav-" + process + "-" + host + "-abcdEF12";
    };
    const std::string endedFile = name("results.txt", ended);
    const std::string runningFile = name("results.txt", std::to_string(getppid()));
    const std::string ownFile = name("other.txt", std::to_string(getpid()));
    const std::string otherComputer = ".results.txt.norav-" + ended + "-zzzzzzzz-abcdEF12";
    const std::string endedFolder = name("folder", ended);
    const std::string endedLink = name("link", ended);
    temp.Write(endedFile, "part of");
    temp.Write(runningFile, "being written");
    temp.Write(ownFile, "being written here");
    temp.Write(otherComputer, "elsewhere");
    temp.Write("kept.txt", "kept");
    fs::create_directory(folder / endedFolder);
    fs::create_symlink("kept.txt", folder / endedLink);
    fs::create_directory(folder / "below");
    temp.Write("below/" + name("below", ended), "");

    Write_whole_file(folder / "new.txt", "new");

    EXPECT_EQ(Names(folder), (std::set<std::string>{runningFile, ownFile, otherComputer, "kept.txt",
                                                    endedFolder, endedLink, "below", "new.txt"}));
    EXPECT_EQ(Names(folder / "below").size(), 1u);
}

// A replaced file keeps its permissions and, for root, its owner and group; a new one has the
// umask's. Only what the file allows is kept: no set-user-id bit.
TEST(ReplacementFile, KeepsTheModeAndOwnerOfTheFileItReplaces) {
    const TempFolder temp("norav-replace");
    const mode_t umaskBefore = ::umask(022);
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0600, 0640, 0604, 0444, 0755, 04755}) {
        const fs::path file = temp.Write("report.txt", "earlier");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
        }
        if (!root && (mode & 0200) == 0) continue;  // refused, tested below
        Write_whole_file(file, "new");
        EXPECT_EQ(Read_bytes(file), "new");
        const struct stat info = Stat(file);
        EXPECT_EQ(info.st_mode & 07777, mode & 0777) << std::oct << mode;
        if (root) {
            EXPECT_EQ(info.st_uid, 4321u);
            EXPECT_EQ(info.st_gid, 4322u);
        }
    }
    Write_whole_file(temp.Path() / "made.txt", "made");
    ::umask(umaskBefore);
    EXPECT_EQ(Stat(temp.Path() / "made.txt").st_mode & 07777, 0644u);
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"report.txt", "made.txt"}));
}

// A link is followed, relative to its own folder: the file it leads to is replaced, or made when
// it does not exist yet, and the link stays as it was.
TEST(ReplacementFile, FollowsALinkAndKeepsIt) {
    const TempFolder temp("norav-link");
    const fs::path& folder = temp.Path();
    fs::create_directory(folder / "real");
    temp.Write("real/kept.txt", "earlier");
    ASSERT_EQ(::chmod((folder / "real/kept.txt").c_str(), 0600), 0);
    fs::create_symlink("real/kept.txt", folder / "to-kept");
    fs::create_symlink("to-kept", folder / "to-to-kept");
    fs::create_symlink("real/new.txt", folder / "to-new");
    for (const char* link : {"to-kept", "to-to-kept", "to-new"}) {
        const fs::path before = fs::read_symlink(folder / link);
        Write_whole_file(folder / link, std::string("through ") + link);
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        EXPECT_EQ(fs::read_symlink(folder / link), before) << link;
    }
    EXPECT_EQ(Read_bytes(folder / "real/kept.txt"), "through to-to-kept");
    EXPECT_EQ(Stat(folder / "real/kept.txt").st_mode & 0777, 0600u);
    EXPECT_EQ(Read_bytes(folder / "real/new.txt"), "through to-new");
    EXPECT_EQ(Names(folder / "real"), (std::set<std::string>{"kept.txt", "new.txt"}));
    EXPECT_EQ(Names(folder), (std::set<std::string>{"real", "to-kept", "to-to-kept", "to-new"}));
}

// On Linux the new file has no name until the commit: the folder shows nothing else while it
// is written, and the write name opens it. Discarded, it leaves nothing.
TEST(ReplacementFile, HasNoNameBeforeItIsCommitted) {
    const TempFolder temp("norav-unnamed");
    const fs::path target = temp.Write("report.txt", "earlier");
    {
        ReplacementFile file(target);
        file.Write("new ");
        std::ofstream(file.Write_name(), std::ios::app | std::ios::binary) << "and more";
        EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"report.txt"});
        EXPECT_EQ(Read_bytes(target), "earlier");
        EXPECT_EQ(Read_bytes(file.Write_name()), "new and more");
        file.Commit();
    }
    EXPECT_EQ(Read_bytes(target), "new and more");
    {
        ReplacementFile file(temp.Path() / "never.txt");
        file.Write("discarded");
    }
    EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"report.txt"});
}

// A file that this user could not open for writing is refused before anything is written,
// though the folder would let the rename replace it: another user's file in a shared folder,
// one's own read-only file. A file the user may write but not own is replaced; its group's
// permissions go when the group cannot be kept.
TEST(ReplacementFile, RefusesAFileTheUserCouldNotWrite) {
    const TempFolder temp("norav-refuse");
    const fs::path shared = temp.Path() / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all);
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? Nobody : ::geteuid();
    const gid_t group = root ? NoGroup : ::getegid();
    const struct {
        const char* Name;
        mode_t Mode;
        bool Theirs;  // owned by root (when the test runs as root)
        std::string Outcome;
        mode_t After;
    } cases[] = {
        {"theirs.txt", 0644, true, "open: Permission denied", 0644},
        {"own-read-only.txt", 0444, false, "open: Permission denied", 0444},
        {"own.txt", 0640, false, "written", 0640},
        {"theirs-open.txt", 0666, true, "written", 0606},
    };
    for (const auto& c : cases) {
        if (c.Theirs && !root) continue;
        const fs::path file = shared / c.Name;
        std::ofstream(file) << "earlier";
        ASSERT_EQ(::chmod(file.c_str(), c.Mode), 0);
        if (!c.Theirs) {
            ASSERT_EQ(::chown(file.c_str(), user, group), 0);
        }
        EXPECT_EQ(As_another_user([&] { return Write_outcome(file, "new"); }), c.Outcome) << c.Name;
        EXPECT_EQ(Read_bytes(file), c.Outcome == "written" ? "new" : "earlier") << c.Name;
        EXPECT_EQ(Stat(file).st_mode & 07777, c.After) << c.Name;
    }
    EXPECT_EQ(Names(shared), (std::set<std::string>{"theirs.txt", "own-read-only.txt", "own.txt",
                                                    "theirs-open.txt"}));
}

// Root may open any file, but not an immutable one: refused too, where the file system has the
// attribute.
TEST(ReplacementFile, RefusesAnImmutableFileEvenToRoot) {
    const TempFolder temp("norav-immutable");
    const fs::path file = temp.Write("fixed.txt", "earlier");
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    int flags = 0;
    const bool set = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
    if (!set) {
        ::close(descriptor);
        GTEST_SKIP() << "no immutable attribute here (needs root and a file system that has it)";
    }
    const std::string outcome = Write_outcome(file, "new");
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
    ::close(descriptor);
    EXPECT_EQ(outcome, "open: Operation not permitted");
    EXPECT_EQ(Read_bytes(file), "earlier");
    EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"fixed.txt"});
}

// Only regular files are replaced; the error names the path as given.
TEST(ReplacementFile, RefusesWhatIsNoRegularFile) {
    const TempFolder temp("norav-special");
    fs::create_directory(temp.Path() / "folder");
    ASSERT_EQ(::mkfifo((temp.Path() / "fifo").c_str(), 0600), 0);
    temp.Write("plain", "x");
    const struct {
        const char* Name;
        std::string Outcome;
    } cases[] = {
        {"folder", "open: Is a directory"},
        {"fifo", "open: Not a regular file"},
        {"plain/below", "other: Not a directory"},
        {"missing/below", "other: No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Write_outcome(temp.Path() / c.Name, "new"), c.Outcome) << c.Name;
        try {
            Write_whole_file(temp.Path() / c.Name, "new");
        } catch (const FileWriteError& e) {
            EXPECT_EQ(e.Path(), temp.Path() / c.Name);
        }
    }
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"folder", "fifo", "plain"}));
}

}  // namespace
}  // namespace norav::tests
