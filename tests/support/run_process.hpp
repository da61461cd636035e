#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.hpp"

extern char** environ;

namespace norav::tests {

// How a program is started: an argument vector, never a shell line, so that no name or argument
// is ever taken for shell syntax.
struct ProgramRun {
    std::filesystem::path Program;  // a path, or a name looked up on PATH
    std::vector<std::string> Args;  // after the program's name
    std::filesystem::path Folder;   // the working folder; empty: the test's own
    // Standard input: the file, else the descriptor, else an empty pipe (end of input at once).
    std::filesystem::path StdinFile;
    int StdinFd = -1;
    // Standard output and error: the descriptor when given, else the file (made or emptied), else
    // the test's own.
    std::filesystem::path StdoutFile;
    int StdoutFd = -1;
    std::filesystem::path StderrFile;
    int StderrFd = -1;
    std::vector<std::pair<std::string, std::string>> Environment;  // added to the test's own
    std::optional<rlim_t> FileSizeLimit;  // RLIMIT_FSIZE of the child, in bytes
    bool IgnoreFileSizeSignal = false;    // a write past the limit fails with EFBIG instead
    std::optional<mode_t> Umask;
    // The user and group the child runs as, with no other groups (the test must be root).
    std::optional<std::pair<uid_t, gid_t>> User;
};

// How a program ended: its exit status, or the signal that ended it.
struct ProgramEnd {
    int Status = -1;  // -1 when it did not exit
    int Signal = 0;   // 0 unless a signal ended it
};

namespace detail {

inline int Open_or_throw(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    }
    return fd;
}

// A descriptor the parent opened for the child and closes once the child has it.
class OwnedFd {
  public:
    OwnedFd() = default;
    ~OwnedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return fd_; }
    int Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
        return fd;
    }

  private:
    int fd_ = -1;
};

}  // namespace detail

// Starts the program and returns its process id; Wait_program collects it.
inline pid_t Start_program(const ProgramRun& run) {
    using detail::OwnedFd;
    OwnedFd stdinFile, stdinPipe, stdoutFile, stderrFile;
    int in = run.StdinFd;
    if (!run.StdinFile.empty()) {
        stdinFile.Reset(detail::Open_or_throw(run.StdinFile, O_RDONLY));
        in = stdinFile.Get();
    } else if (in < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        ::close(ends[1]);
        stdinPipe.Reset(ends[0]);
        in = stdinPipe.Get();
    }
    int out = run.StdoutFd;
    if (out < 0 && !run.StdoutFile.empty()) {
        stdoutFile.Reset(detail::Open_or_throw(run.StdoutFile, O_WRONLY | O_CREAT | O_TRUNC));
        out = stdoutFile.Get();
    }
    int err = run.StderrFd;
    if (err < 0 && !run.StderrFile.empty()) {
        stderrFile.Reset(detail::Open_or_throw(run.StderrFile, O_WRONLY | O_CREAT | O_TRUNC));
        err = stderrFile.Get();
    }

    // Everything the child needs is made before the fork: after it only system calls follow.
    std::vector<std::string> args{run.Program.string()};
    args.insert(args.end(), run.Args.begin(), run.Args.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : run.Environment) {
            replaced = replaced || text.rfind(name + "=", 0) == 0;
        }
        if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : run.Environment) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string folder = run.Folder.string();
    const bool search = run.Program.string().find('/') == std::string::npos;

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) {
        // dup2 clears close-on-exec on the copies, so exactly these three reach the program.
        if (::dup2(in, 0) < 0) ::_exit(127);
        if (out >= 0 && ::dup2(out, 1) < 0) ::_exit(127);
        if (err >= 0 && ::dup2(err, 2) < 0) ::_exit(127);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
        if (run.Umask) ::umask(*run.Umask);
        if (run.User && (::setgroups(0, nullptr) != 0 || ::setgid(run.User->second) != 0 ||
                         ::setuid(run.User->first) != 0)) {
            ::_exit(127);
        }
        if (run.IgnoreFileSizeSignal) ::signal(SIGXFSZ, SIG_IGN);
        if (run.FileSizeLimit) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *run.FileSizeLimit;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        if (search) {
            ::execvpe(argv[0], argv.data(), envp.data());
        } else {
            ::execve(argv[0], argv.data(), envp.data());
        }
        ::_exit(127);
    }
    return pid;
}

inline ProgramEnd Wait_program(pid_t pid) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for the program");
    }
    ProgramEnd end;
    if (WIFEXITED(raw)) end.Status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) end.Signal = WTERMSIG(raw);
    return end;
}

inline ProgramEnd Run_program(const ProgramRun& run) { return Wait_program(Start_program(run)); }

// What a run of a program gave: its exit status (-1 when it did not exit) and what it wrote.
struct ProcessOutcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs program with the arguments in the folder dir, standard input from stdinFile (none when
// not given); its output and errors pass through the files out and err in dir.
inline ProcessOutcome Run_process(const std::filesystem::path& dir, const std::string& program,
                                  const std::vector<std::string>& args,
                                  const std::filesystem::path& stdinFile = {}) {
    ProgramRun run;
    run.Program = program;
    run.Args = args;
    run.Folder = dir;
    run.StdinFile = stdinFile;
    run.StdoutFile = dir / "out";
    run.StderrFile = dir / "err";
    ProcessOutcome outcome;
    outcome.Status = Run_program(run).Status;
    outcome.Out = Read_bytes(dir / "out");
    outcome.Err = Read_bytes(dir / "err");
    return outcome;
}

}  // namespace norav::tests
