// norav-score's -o file as a process sees it: replaced whole at the end of a run that scored its
// rows and left as it was by anything else (a bad header, its own input, a full file, a signal),
// links kept, devices and FIFOs written through and never removed, no temporary file left over.
// Everything happens in a private temporary folder, device nodes included.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

const std::string Scores = "id,story_immediate_test,story_immediate_retest\nP1,30,35\nP2,31,36\n";
const std::string BadHeader = "id,story_imediate_test\nP1,30\n";
const std::string Earlier = "an earlier result, kept byte for byte\n";

#ifdef NORAV_HAVE_XLSX
const std::vector<std::string> Formats = {"csv", "report", "xlsx"};
#else
const std::vector<std::string> Formats = {"csv", "report"};
#endif

class NoravScoreOutput : public testing::Test {
  protected:
    ProcessOutcome Run(const std::vector<std::string>& args, const fs::path& stdinFile = {}) const {
        return Run_process(dir_, NORAV_SCORE_PATH, args, stdinFile);
    }

    // norav-score with the arguments, in the folder, its standard error to err there unless
    // errFd is given; its standard output is the test's own unless run says otherwise.
    ProgramRun Score_run(std::vector<std::string> args, int errFd = -1) const {
        ProgramRun run;
        run.Program = NORAV_SCORE_PATH;
        run.Args = std::move(args);
        run.Folder = dir_;
        run.StderrFd = errFd;
        if (errFd < 0) run.StderrFile = dir_ / "err";
        return run;
    }

    // The names in the folder: a temporary file left over would be among them.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // What norav-score writes to standard output for input, for comparing with a file.
    std::string Scored(const std::string& input, const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = options;
        args.push_back(input);
        return Run(args).Out;
    }

    TempFolder temp_{"norav-score-output"};
    const fs::path& dir_ = temp_.Path();
};

// A run that stops (exit 2) leaves the earlier output as it was and makes no file where there
// was none, whatever the format.
TEST_F(NoravScoreOutput, AStoppedRunLeavesTheFileAsItWas) {
    temp_.Write("bad.csv", BadHeader);
    for (const std::string& format : Formats) {
        temp_.Write("prev.out", Earlier);
        const ProcessOutcome outcome = Run({"--format", format, "-o", "prev.out", "bad.csv"});
        EXPECT_EQ(outcome.Status, 2) << format;
        EXPECT_NE(outcome.Err.find("story_imediate_test"), std::string::npos) << outcome.Err;
        EXPECT_EQ(Read_bytes(dir_ / "prev.out"), Earlier) << format;
        EXPECT_EQ(Run({"--format", format, "-o", "new.out", "bad.csv"}).Status, 2) << format;
        EXPECT_EQ(Names(), (std::set<std::string>{"bad.csv", "prev.out", "out", "err"})) << format;
    }
}

// The input, named or through standard input, directly or through a link, is never the output.
TEST_F(NoravScoreOutput, TheInputIsRefusedAsTheOutput) {
    const fs::path input = temp_.Write("v.csv", Scores);
    fs::create_symlink("v.csv", dir_ / "link.csv");
    const struct {
        std::vector<std::string> Args;
        fs::path Stdin;
        std::string Named;
    } cases[] = {
        {{"-o", "v.csv", "-"}, input, "v.csv"},
        {{"-o", "v.csv"}, input, "v.csv"},
        {{"-o", "link.csv", "-"}, input, "link.csv"},
        {{"-o", "link.csv", "v.csv"}, {}, "link.csv"},
        {{"--format", "report", "-o", "v.csv", "v.csv"}, {}, "v.csv"},
    };
    for (const auto& c : cases) {
        const ProcessOutcome outcome = Run(c.Args, c.Stdin);
        EXPECT_EQ(outcome.Status, 2) << c.Named;
        EXPECT_EQ(outcome.Err, "norav-score: the output file " + c.Named + " is the input file\n");
        EXPECT_EQ(Read_bytes(input), Scores);
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
        EXPECT_EQ(Names(), (std::set<std::string>{"v.csv", "link.csv", "out", "err"}));
    }
}

// A link is followed: the file it points to gets the output, made if it does not exist yet, and
// the link stays as it was.
TEST_F(NoravScoreOutput, ALinkKeepsItsPlaceAndItsTargetGetsTheOutput) {
    temp_.Write("in.csv", Scores);
    fs::create_directory(dir_ / "results");
    temp_.Write("results/kept.csv", Earlier);
    fs::create_symlink("results/kept.csv", dir_ / "to-kept.csv");
    fs::create_symlink("results/new.csv", dir_ / "to-new.csv");  // dangling until the run
    const std::string expected = Scored("in.csv");
    for (const std::string link : {"to-kept.csv", "to-new.csv"}) {
        const fs::path target = fs::read_symlink(dir_ / link);
        const ProcessOutcome outcome = Run({"-o", link, "in.csv"});
        EXPECT_EQ(outcome.Status, 0) << outcome.Err;
        EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
        EXPECT_EQ(fs::read_symlink(dir_ / link), target) << link;
        EXPECT_EQ(Read_bytes(dir_ / target), expected) << link;
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"in.csv", "results", "to-kept.csv", "to-new.csv",
                                              "out", "err"}));
    std::set<std::string> results;
    for (const auto& entry : fs::directory_iterator(dir_ / "results")) {
        results.insert(entry.path().filename().string());
    }
    EXPECT_EQ(results, (std::set<std::string>{"kept.csv", "new.csv"}));
}

// A character device (the null device's numbers, made here) is written straight through and is
// still the device after a run that scores and after one that stops; a directory is refused.
TEST_F(NoravScoreOutput, ADeviceIsWrittenThroughAndKeptADirectoryIsRefused) {
    temp_.Write("in.csv", Scores);
    temp_.Write("bad.csv", BadHeader);
    const fs::path device = dir_ / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Err;
    } cases[] = {
        {{"-o", "null", "in.csv"}, 0, ""},
        {{"--format", "report", "-o", "null", "bad.csv"}, 2, "story_imediate_test"},
#ifdef NORAV_HAVE_XLSX
        {{"--format", "xlsx", "-o", "null", "in.csv"},
         2,
         "cannot write null: a workbook is written to a regular file"},
#endif
        {{"-o", ".", "in.csv"}, 2, "cannot write .: it is a directory"},
    };
    for (const auto& c : cases) {
        const ProcessOutcome outcome = Run(c.Args);
        EXPECT_EQ(outcome.Status, c.Status) << outcome.Err;
        EXPECT_NE(outcome.Err.find(c.Err), std::string::npos) << outcome.Err;
        struct stat info {};
        ASSERT_EQ(lstat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, makedev(1, 3));
        EXPECT_EQ(Names(), (std::set<std::string>{"in.csv", "bad.csv", "null", "out", "err"}));
    }
}

// A FIFO is written straight through to the program reading it, and stays a FIFO; so is a pipe
// reached through /dev/stdout.
TEST_F(NoravScoreOutput, AFifoOrPipeIsWrittenThroughToItsReader) {
    temp_.Write("in.csv", Scores);
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    {
        // The FIFO's reader copies what comes through to got.
        const pid_t scorer = Start_program(Score_run({"-o", "fifo", "in.csv"}));
        temp_.Write("got", Read_bytes(dir_ / "fifo"));
        EXPECT_EQ(Wait_program(scorer).Status, 0) << Read_bytes(dir_ / "err");
    }
    {
        // A pipe to this test, which copies what comes through to piped.
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        ProgramRun run = Score_run({"-o", "/dev/stdout", "in.csv"});
        run.StdoutFd = ends[1];
        const pid_t scorer = Start_program(run);
        close(ends[1]);
        std::string piped;
        char buffer[4096];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0);
            piped.append(buffer, static_cast<std::size_t>(n));
        }
        close(ends[0]);
        temp_.Write("piped", piped);
        EXPECT_EQ(Wait_program(scorer).Status, 0) << Read_bytes(dir_ / "err");
    }
    const std::string expected = Scored("in.csv");
    EXPECT_EQ(Read_bytes(dir_ / "got"), expected);
    EXPECT_EQ(Read_bytes(dir_ / "piped"), expected);
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_EQ(Names(), (std::set<std::string>{"in.csv", "fifo", "got", "piped", "out", "err"}));
}

// A file that cannot grow past a size (as a disk that fills up) fails the run; the earlier file
// is kept whole, and the part written is removed. Without a trap for SIGXFSZ in the shell: the
// scorer must not die of it with its temporary file left.
TEST_F(NoravScoreOutput, AWriteFailureKeepsTheEarlierFile) {
    std::string many = "id,notes,story_immediate_test,story_immediate_retest\n";
    for (int row = 1; row <= 3000; ++row) many += "R" + std::to_string(row) + ",seen,30,35\n";
    temp_.Write("many.csv", many);
    for (const std::string format : {"csv", "report"}) {
        temp_.Write("prev.out", Earlier);
        // 20 blocks of 512 bytes: a few batches into the output.
        ProgramRun run = Score_run({"--format", format, "-o", "prev.out", "many.csv"});
        run.FileSizeLimit = 20 * 512;
        EXPECT_EQ(Run_program(run).Status, 2);
        EXPECT_EQ(Read_bytes(dir_ / "err"),
                  "norav-score: cannot write the output: File too large\n");
        EXPECT_EQ(Read_bytes(dir_ / "prev.out"), Earlier) << format;
        EXPECT_EQ(Names(), (std::set<std::string>{"many.csv", "prev.out", "err"})) << format;
    }
}

// The size of what the process has written so far to the regular file it holds open for
// writing on the folder's file system, named or not; 0 while there is none. Its standard
// streams are left out.
std::uintmax_t Written_so_far(pid_t process, const fs::path& folder) {
    struct stat where {};
    if (stat(folder.c_str(), &where) != 0) return 0;
    const fs::path descriptors = "/proc/" + std::to_string(process) + "/fd";
    std::error_code error;
    for (fs::directory_iterator entries(descriptors, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string number = entries->path().filename().string();
        struct stat info {};
        if (std::stoi(number) <= 2 || stat(entries->path().c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode) || info.st_dev != where.st_dev) {
            continue;
        }
        std::ifstream about("/proc/" + std::to_string(process) + "/fdinfo/" + number);
        for (std::string field; about >> field;) {
            if (field != "flags:") continue;
            std::string flags;
            about >> flags;
            if ((std::stoi(flags, nullptr, 8) & O_ACCMODE) != O_RDONLY) return info.st_size;
        }
    }
    return 0;
}

// A signal or a kill halfway through a long input from a pipe: the scorer ends by it, the
// earlier file is as it was, and the new file, already part written, is gone without a trace:
// on Linux it has no name until the end, so even SIGKILL leaves nothing behind.
TEST_F(NoravScoreOutput, ASignalOrKillMidwayLeavesNoFileBehind) {
    temp_.Write("prev.csv", Earlier);
    // A reader that is gone must not end this test too.
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    const std::string rows = [] {
        std::string text;
        for (int row = 0; row < 1000; ++row) text += "P" + std::to_string(row) + ",30,35\n";
        return text;
    }();
    const struct {
        int Signal;
        const char* Output;
    } cases[] = {
        {SIGTERM, "prev.csv"}, {SIGINT, "prev.csv"}, {SIGKILL, "prev.csv"}, {SIGKILL, "new.csv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.Signal)) + " " + c.Output);
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        ProgramRun run;
        run.Program = NORAV_SCORE_PATH;
        run.Args = {"-o", c.Output, "--threads", "1"};
        run.Folder = dir_;
        run.StdinFd = pipeEnds[0];
        const pid_t child = Start_program(run);
        close(pipeEnds[0]);
        const auto put = [&](const std::string& text) {
            return write(pipeEnds[1], text.data(), text.size()) ==
                   static_cast<ssize_t>(text.size());
        };
        ASSERT_TRUE(put("id,story_immediate_test,story_immediate_retest\n"));
        // Rows until the new file holds some of their output.
        bool partWritten = false;
        for (int round = 0; round < 2000 && !partWritten; ++round) {
            ASSERT_TRUE(put(rows));
            partWritten = Written_so_far(child, dir_) > 0;
            if (!partWritten) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(partWritten);
#ifdef __linux__
        EXPECT_EQ(Names(), (std::set<std::string>{"prev.csv"}));  // written, but under no name
#endif
        ASSERT_EQ(kill(child, c.Signal), 0);
        close(pipeEnds[1]);
        const ProgramEnd end = Wait_program(child);
        EXPECT_TRUE(end.Status == -1 && end.Signal == c.Signal) << end.Status << " " << end.Signal;
        EXPECT_EQ(Read_bytes(dir_ / "prev.csv"), Earlier);
        EXPECT_EQ(Names(), (std::set<std::string>{"prev.csv"}));
    }
    std::signal(SIGPIPE, previousPipe);
}

// -o never replaces a file this user could not write, though the folder would let the rename
// do it: another user's file in a shared folder, one's own read-only file. Refused before
// anything is written, with the file as it was; a file the user may write is replaced. Run as
// root, the scorer runs as nobody.
TEST_F(NoravScoreOutput, AFileTheUserCouldNotWriteIsRefused) {
    const bool root = geteuid() == 0;
    const uid_t user = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();
    fs::permissions(dir_, fs::perms::all);  // a shared folder
    temp_.Write("in.csv", Scores);
    const struct {
        const char* Name;
        mode_t Mode;
        bool Theirs;  // owned by root
        int Status;
    } cases[] = {
        {"theirs.csv", 0644, true, 2},
        {"own-read-only.csv", 0444, false, 2},
        {"own.csv", 0600, false, 0},
    };
    for (const auto& c : cases) {
        if (c.Theirs && !root) continue;
        const fs::path file = temp_.Write(c.Name, Earlier);
        ASSERT_EQ(chmod(file.c_str(), c.Mode), 0);
        if (!c.Theirs) {
            ASSERT_EQ(chown(file.c_str(), user, group), 0);
        }
        ProgramRun run = Score_run({"-o", c.Name, "in.csv"});
        run.StdoutFile = dir_ / "out";
        if (root) run.User = {{user, group}};
        EXPECT_EQ(Run_program(run).Status, c.Status) << c.Name;
        if (c.Status == 0) {
            EXPECT_EQ(Read_bytes(file), Scored("in.csv")) << c.Name;
            continue;
        }
        EXPECT_EQ(Read_bytes(dir_ / "err"),
                  "norav-score: cannot write " + std::string(c.Name) + ": Permission denied\n");
        EXPECT_EQ(Read_bytes(file), Earlier) << c.Name;
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.Mode) << c.Name;
    }
    std::set<std::string> names = {"in.csv", "own-read-only.csv", "own.csv", "out", "err"};
    if (root) names.insert("theirs.csv");
    EXPECT_EQ(Names(), names);
}

// Two runs writing one name at the same time leave the whole output of one of them, not a mix.
TEST_F(NoravScoreOutput, TwoRunsAtOnceLeaveOneWholeOutput) {
    std::string first = "id,story_immediate_test,story_immediate_retest\n";
    std::string second = first;
    for (int row = 1; row <= 3000; ++row) {
        first += "A" + std::to_string(row) + ",30,35\n";
        second += "B" + std::to_string(row) + ",31,36\n";
    }
    temp_.Write("first.csv", first);
    temp_.Write("second.csv", second);
    {
        // Both runs' messages go to the one err.
        const int err =
            open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(err, 0);
        const pid_t started = Start_program(Score_run({"-o", "same.csv", "first.csv"}, err));
        const int status = Run_program(Score_run({"-o", "same.csv", "second.csv"}, err)).Status;
        const int startedStatus = Wait_program(started).Status;
        close(err);
        EXPECT_EQ(startedStatus, 0) << Read_bytes(dir_ / "err");
        EXPECT_EQ(status, 0) << Read_bytes(dir_ / "err");
    }
    const std::string written = Read_bytes(dir_ / "same.csv");
    EXPECT_TRUE(written == Scored("first.csv") || written == Scored("second.csv"))
        << written.substr(0, 2000);
    EXPECT_EQ(Names(),
              (std::set<std::string>{"first.csv", "second.csv", "same.csv", "out", "err"}));
}

// A run that scores replaces the file with the whole output, keeping the replaced file's
// permissions and, run as root, its owner; a new file gets those of the umask.
TEST_F(NoravScoreOutput, AScoredRunReplacesTheFileWhole) {
    temp_.Write("in.csv", Scores);
    const fs::path kept = temp_.Write("private.csv", Earlier);
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(kept.c_str(), 4321, 4322), 0);
    }
    ProgramRun run = Score_run({"-o", "private.csv", "in.csv"});
    run.Umask = 022;
    EXPECT_EQ(Run_program(run).Status, 0);
    run.Args = {"-o", "new.csv", "in.csv"};
    EXPECT_EQ(Run_program(run).Status, 0);
    EXPECT_EQ(Read_bytes(kept), Scored("in.csv"));
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
    }
    EXPECT_EQ(fs::status(dir_ / "new.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
#ifdef NORAV_HAVE_XLSX
    const fs::path book = temp_.Write("book.xlsx", Earlier);
    EXPECT_EQ(Run({"--format", "xlsx", "-o", "book.xlsx", "in.csv"}).Status, 0);
    EXPECT_EQ(Read_bytes(book).substr(0, 2), "PK");  // a zip archive, as workbooks are
    EXPECT_EQ(Names(), (std::set<std::string>{"in.csv", "private.csv", "new.csv", "book.xlsx",
                                              "out", "err"}));
#else
    EXPECT_EQ(Names(), (std::set<std::string>{"in.csv", "private.csv", "new.csv", "out", "err"}));
#endif
}

}  // namespace
}  // namespace norav::tests
