// norav-score: the batch scorer. Reads a CSV or a workbook of test and retest scores and writes
// the statistics of each row, as CSV, as a workbook or as the results viewer's report text.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef O_BINARY
#define O_BINARY 0  // only Windows tells text files from binary ones
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "cli/batch_scorer.hpp"
#include "cli/command_line.hpp"
#include "cli/descriptor_output.hpp"
#include "cli/input_format.hpp"
#include "cli/progress.hpp"
#include "cli/text_lines.hpp"
#include "cli/xlsx_sheet_reader.hpp"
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

bool Is_workbook_name(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return name.ends_with(".xlsx");
}

// The format of a regular file from its first bytes, whatever its name. Other files (a pipe, a
// terminal) cannot be looked at twice: they are read as text, and the header says what it is.
InputFormat Format_of_file(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return InputFormat::Text;
    std::ifstream file(path, std::ios::binary);
    std::array<char, 8> head{};
    file.read(head.data(), head.size());
    return Input_format_of(std::string_view(head.data(), static_cast<std::size_t>(file.gcount())));
}

// Sends the numerical routines' warnings to standard error while a run lasts.
class WarningsToProgress {
  public:
    explicit WarningsToProgress(Progress& progress) {
        Set_warning_handler([&progress](const std::string& message) {
            progress.Print_line("norav-score: warning: " + Join_message_lines(message));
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
    const InputFormat format = line.File != "-" ? Format_of_file(line.File) : InputFormat::Text;
    if (format == InputFormat::CompoundFile) {
        std::cerr << "norav-score: " << Compound_file_message(line.File) << "\n";
        return ExitFailure;
    }
    // A workbook saved under another name is still read as one.
    const bool workbookIn =
        line.File != "-" && (format == InputFormat::Zip || Is_workbook_name(line.File));
    if ((workbookIn || line.Options.Format == OutputFormat::Xlsx) && !Workbooks_supported()) {
        std::cerr << "norav-score: this build of norav-score does not read or write workbooks "
                     "(xlsx); save the sheet as CSV\n";
        return ExitFailure;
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

    std::unique_ptr<XlsxSheetReader> sheet;
    if (workbookIn) {
        file.close();
        try {
            sheet = std::make_unique<XlsxSheetReader>(line.File);
        } catch (const std::exception& e) {
            std::cerr << "norav-score: " << Join_message_lines(e.what()) << "\n";
            return ExitFailure;
        }
    }

    // Writing over the input would destroy it before it is read.
    if (!line.Output.empty() && line.Output != "-" && line.File != "-") {
        std::error_code error;
        if (std::filesystem::equivalent(line.File, line.Output, error)) {
            std::cerr << "norav-score: the output file " << line.Output << " is the input file\n";
            return ExitFailure;
        }
    }

    // A text output file; a workbook is written by the scorer itself. Text goes straight to the
    // descriptor, so that a write that fails part of the way leaves no part of a row.
    int descriptor = STDOUT_FILENO;
    const bool textFile =
        !line.Output.empty() && line.Output != "-" && line.Options.Format != OutputFormat::Xlsx;
    if (textFile) {
        descriptor = ::open(line.Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
        if (descriptor < 0) {
            std::cerr << "norav-score: cannot write " << line.Output << ": " << std::strerror(errno)
                      << "\n";
            return ExitFailure;
        }
    }

    Progress progress(std::cerr, isatty(STDERR_FILENO) != 0, size);
    const WarningsToProgress warnings(progress);
    int status = ExitFailure;
    {
        DescriptorOutput output(descriptor);
        std::ostream out(&output);
        BatchScorer scorer(line.Options);
        status = sheet ? scorer.Run(*sheet, out, progress) : scorer.Run(*in, out, progress);
    }
    if (textFile) {
        struct stat written {};
        const bool empty = ::fstat(descriptor, &written) == 0 && written.st_size == 0;
        ::close(descriptor);
        // A run that failed before writing anything leaves no file behind.
        if (status == ExitFailure && empty) std::remove(line.Output.c_str());
    }
    return status;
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
