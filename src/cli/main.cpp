// norav-score: the batch scorer. Reads a CSV of test and retest scores and writes the statistics
// of each row, as CSV or as the results viewer's report text.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "cli/batch_scorer.hpp"
#include "cli/command_line.hpp"
#include "cli/descriptor_output.hpp"
#include "cli/progress.hpp"
#include "cli/text_lines.hpp"
#include "numeric/warning_sink.hpp"
#include "scoring/self_test.hpp"

namespace norav {
namespace {

// Size of the regular file behind a descriptor, 0 when it is not one (a pipe, a terminal).
std::uint64_t Regular_file_size(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Sends the numerical routines' warnings to standard error while a run lasts.
class WarningsToProgress {
  public:
    explicit WarningsToProgress(Progress& progress) {
        Set_warning_handler([&progress](const std::string& message) {
            progress.Print_line("warning: " + Join_message_lines(message));
        });
    }
    ~WarningsToProgress() { Set_warning_handler({}); }
    WarningsToProgress(const WarningsToProgress&) = delete;
    WarningsToProgress& operator=(const WarningsToProgress&) = delete;
};

int Run(int argc, char** argv) {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    const auto parsed = Parse_command_line(
        std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)),
        processors > 0 ? processors : 1);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::cerr << "norav-score: " << error->Message << "\n"
                  << "Try 'norav-score --help'.\n";
        return ExitFailure;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (line.Help) {
        std::cout << Usage_text();
        return ExitAllAccepted;
    }
    if (line.Version) {
        std::cout << Version_text();
        return ExitAllAccepted;
    }
    // No score leaves a build whose arithmetic does not give the published results.
    if (const std::optional<std::string> failure = Self_test_failure()) {
        std::cerr << "norav-score: " << Join_message_lines(Self_test_message(*failure)) << "\n";
        return ExitSelfTestFailed;
    }
    if (line.SelfTest) {
        std::cout << "norav-score: self-test passed: the published examples print as they must\n";
        return ExitAllAccepted;
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    std::uint64_t size = 0;
    if (line.File == "-") {
        size = Regular_file_size(STDIN_FILENO);
    } else {
        struct stat info {};
        if (stat(line.File.c_str(), &info) != 0) {
            std::cerr << "norav-score: cannot read " << line.File << ": " << std::strerror(errno)
                      << "\n";
            return ExitFailure;
        }
        if (S_ISDIR(info.st_mode)) {
            std::cerr << "norav-score: cannot read " << line.File << ": it is a directory\n";
            return ExitFailure;
        }
        file.open(line.File, std::ios::binary);
        if (!file) {
            std::cerr << "norav-score: cannot read " << line.File << ": " << std::strerror(errno)
                      << "\n";
            return ExitFailure;
        }
        if (S_ISREG(info.st_mode)) size = static_cast<std::uint64_t>(info.st_size);
        in = &file;
    }

    Progress progress(std::cerr, isatty(STDERR_FILENO) != 0, size);
    const WarningsToProgress warnings(progress);
    // Straight to the descriptor, so that a write that fails part of the way leaves no part row.
    DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    return BatchScorer(line.Options).Run(*in, out, progress);
}

}  // namespace
}  // namespace norav

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        return norav::Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "norav-score: " << e.what() << "\n";
        return norav::ExitFailure;
    }
}
