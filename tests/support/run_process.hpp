#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace norav::tests {

// What a run of a program gave: its exit status (-1 when it did not exit) and what it wrote.
struct ProcessOutcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs program with the arguments (each single-quoted for the shell) in the folder dir, standard
// input from stdinFile (/dev/null when none); its output and errors pass through files in dir.
inline ProcessOutcome Run_process(const std::filesystem::path& dir, const std::string& program,
                                  const std::vector<std::string>& args,
                                  const std::filesystem::path& stdinFile = {}) {
    std::string command = "cd '" + dir.string() + "' && '" + program + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " < '" + (stdinFile.empty() ? std::string("/dev/null") : stdinFile.string()) +
               "' > '" + (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ProcessOutcome outcome;
    outcome.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.Out = Read_bytes(dir / "out");
    outcome.Err = Read_bytes(dir / "err");
    return outcome;
}

}  // namespace norav::tests
