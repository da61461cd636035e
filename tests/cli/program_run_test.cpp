// The tests' own way of starting a program (support/run_process.hpp), on small system programs:
// what the process tests rely on it for.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/run_process.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

// Arguments reach the program as they are, shell syntax included; the folder, the standard
// streams and added variables are the child's only.
TEST(ProgramRun, ArgumentsFolderStreamsAndEnvironment) {
    const TempFolder temp("norav-program-run");
    const auto& dir = temp.Path();
    ::setenv("NORAV_RUN_REPLACED", "before", 1);

    ProgramRun env;
    env.Program = "env";
    env.Environment = {{"NORAV_RUN_ADDED", "a b;$(x)"}, {"NORAV_RUN_REPLACED", "after"}};
    env.StdoutFile = dir / "env.out";
    ASSERT_EQ(Run_program(env).Status, 0);
    const std::string shown = Read_bytes(dir / "env.out");
    EXPECT_NE(shown.find("\nNORAV_RUN_ADDED=a b;$(x)\n"), std::string::npos);
    EXPECT_NE(shown.find("\nNORAV_RUN_REPLACED=after\n"), std::string::npos);
    EXPECT_EQ(shown.find("NORAV_RUN_REPLACED=before"), std::string::npos);
    EXPECT_EQ(std::string(std::getenv("NORAV_RUN_REPLACED")), "before");
    ::unsetenv("NORAV_RUN_REPLACED");

    temp.Write("in.txt", "from the file\n");
    const ProcessOutcome cat =
        Run_process(dir, "cat", {"-", "in.txt", "a b;$HOME"}, dir / "in.txt");
    EXPECT_EQ(cat.Status, 1);
    EXPECT_EQ(cat.Out, "from the file\nfrom the file\n");
    EXPECT_NE(cat.Err.find("a b;$HOME"), std::string::npos) << cat.Err;
}

// No standard input given is an empty one; a program that cannot be started exits 127; a
// program ended by a signal says which.
TEST(ProgramRun, EndsAreTold) {
    const TempFolder temp("norav-program-run");
    EXPECT_EQ(Run_process(temp.Path(), "cat", {}).Out, "");
    EXPECT_EQ(Run_process(temp.Path(), (temp.Path() / "absent").string(), {}).Status, 127);

    ProgramRun sleeper;
    sleeper.Program = "cat";  // waits on a pipe that never ends until it is killed
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    sleeper.StdinFd = ends[0];
    const pid_t pid = Start_program(sleeper);
    ::close(ends[0]);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const ProgramEnd end = Wait_program(pid);
    ::close(ends[1]);
    EXPECT_EQ(end.Status, -1);
    EXPECT_EQ(end.Signal, SIGTERM);
}

// A file size limit holds for the child alone.
TEST(ProgramRun, FileSizeLimitIsTheChilds) {
    const TempFolder temp("norav-program-run");
    const std::string big(10000, 'x');
    temp.Write("big.txt", big);
    ProgramRun cat;
    cat.Program = "cat";
    cat.Args = {"big.txt"};
    cat.Folder = temp.Path();
    cat.StdoutFile = temp.Path() / "copy.txt";
    cat.StderrFile = temp.Path() / "err.txt";
    cat.FileSizeLimit = 4096;
    cat.IgnoreFileSizeSignal = true;
    EXPECT_EQ(Run_program(cat).Status, 1);
    EXPECT_EQ(Read_bytes(temp.Path() / "copy.txt"), big.substr(0, 4096));
    cat.FileSizeLimit.reset();
    EXPECT_EQ(Run_program(cat).Status, 0);
    EXPECT_EQ(Read_bytes(temp.Path() / "copy.txt"), big);
}

}  // namespace
}  // namespace norav::tests
