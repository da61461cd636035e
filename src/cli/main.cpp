// norav-score: the batch scorer. Reads a CSV or a workbook of test and retest scores and writes
// the statistics of each row, as CSV, as a workbook or as the results viewer's report text.

#include <sys/stat.h>
#include <unistd.h>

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

#include "batch/batch_scorer.hpp"
#include "batch/progress.hpp"
#include "batch/scored_header.hpp"
#include "cli/command_line.hpp"
#include "cli/descriptor_output.hpp"
#include "cli/diagnostic_words.hpp"
#include "cli/output_file.hpp"
#include "cli/sheet_choice_message.hpp"
#include "numeric/warning_sink.hpp"
#include "scoring/self_test.hpp"
#include "tables/input_format.hpp"
#include "tables/text_lines.hpp"
#include "tables/workbook_source.hpp"

namespace norav {
namespace {

// A message on standard error, its control characters shown as escapes: it may quote file names
// and cells.
void Say(const std::string& message) {
    std::cerr << Escape_controls(std::string(MessagePrefix) + message) << "\n";
}

// What the choice of a workbook's sheet passed over: hidden sheets, tables' totals rows.
void Tell_sheet_choice(const SheetSource& sheet) {
    if (!sheet.Hidden_sheets().empty()) {
        Say("hidden sheets are passed over (--sheet NAME reads one): " +
            Quoted_list(sheet.Hidden_sheets()));
    }
    for (const SheetSource::TotalsRow& row : sheet.Totals_rows()) {
        Say("row " + std::to_string(row.Row) + " of sheet \"" + sheet.Sheet_name() +
            "\" is the totals row of table \"" + row.Table +
            "\" (sums or averages, no person's scores): left out");
    }
}

// Rows the sheet hides are scored, as a CSV export of it holds them; the user hears of them.
void Tell_hidden_rows(const SheetSource& sheet) {
    const std::uint64_t hidden = sheet.Hidden_rows();
    if (hidden == 0) return;
    const std::string rows = std::to_string(hidden) + (hidden == 1 ? " row" : " rows");
    Say((sheet.Filtered() ? "the filter on sheet \"" + sheet.Sheet_name() + "\" hides " + rows
                          : "sheet \"" + sheet.Sheet_name() + "\" hides " + rows) +
        "; every row was scored all the same, as a CSV export of the sheet holds them");
}

// Size of the regular file behind a descriptor, 0 when it is not one (a pipe, a terminal).
std::uint64_t Regular_file_size(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Whether output names the file the input is read from (the same device and inode), standard
// input included. Only a file or a FIFO counts: a terminal may be both.
bool Is_the_input(const std::string& input, const std::string& output) {
#ifdef _WIN32
    // Windows gives no inode numbers; standard input is not compared.
    std::error_code error;
    return input != "-" && std::filesystem::equivalent(input, output, error);
#else
    struct stat in {};
    struct stat out {};
    const bool read = input == "-" ? fstat(STDIN_FILENO, &in) == 0 : stat(input.c_str(), &in) == 0;
    return read && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino && (S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode));
#endif
}

bool Is_workbook_name(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), Ascii_lower);
    return name.ends_with(".xlsx") || name.ends_with(".xlsm") || name.ends_with(".ods");
}

// The first bytes of a regular file, which tell its format whatever its name. Other files (a
// pipe, a terminal) cannot be looked at twice: their first bytes are taken as they are read.
std::optional<std::string> Head_of_regular_file(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::array<char, InputHeadBytes> head{};
    file.read(head.data(), head.size());
    return std::string(head.data(), static_cast<std::size_t>(file.gcount()));
}

// Sends the numerical routines' warnings to standard error while a run lasts.
class WarningsToProgress : public ScopedWarningHandler {
  public:
    explicit WarningsToProgress(Progress& progress)
        : ScopedWarningHandler([&progress](const std::string& message) {
              progress.Print_line("warning: " + Join_message_lines(message));
          }) {}
};

int Run(int argc, char** argv) {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    const auto parsed = Parse_command_line(
        std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)),
        processors > 0 ? processors : 1);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        Say(error->Message);
        std::cerr << "Try 'norav-score --help'.\n";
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
        Say(Join_message_lines(Self_test_message(*failure)));
        return ExitSelfTestFailed;
    }
    if (line.SelfTest) {
        std::cout << MessagePrefix
                  << "self-test passed: the published examples print as they must\n";
        return ExitAllAccepted;
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    std::uint64_t size = 0;
    // What the input is comes from its first bytes; a stream's are given back after.
    const std::string shownInput = line.File == "-" ? "standard input" : line.File;
    std::optional<std::string> head =
        line.File != "-" ? Head_of_regular_file(line.File) : std::nullopt;
    std::unique_ptr<HeadReplayBuffer> replay;
    std::istream replayed(nullptr);
    if (line.File == "-") {
        size = Regular_file_size(STDIN_FILENO);
        replay = std::make_unique<HeadReplayBuffer>(*std::cin.rdbuf());
        head = std::string(replay->Head());
        replayed.rdbuf(replay.get());
        in = &replayed;
    } else {
        struct stat info {};
        if (stat(line.File.c_str(), &info) != 0) {
            Say("cannot read " + line.File + ": " + std::strerror(errno));
            return ExitFailure;
        }
        if (S_ISDIR(info.st_mode)) {
            Say("cannot read " + line.File + ": it is a directory");
            return ExitFailure;
        }
        file.open(line.File, std::ios::binary);
        if (!file) {
            Say("cannot read " + line.File + ": " + std::strerror(errno));
            return ExitFailure;
        }
        if (S_ISREG(info.st_mode)) size = static_cast<std::uint64_t>(info.st_size);
        in = &file;
        if (!head) {
            replay = std::make_unique<HeadReplayBuffer>(*file.rdbuf());
            head = std::string(replay->Head());
            replayed.rdbuf(replay.get());
            in = &replayed;
        }
    }
    const InputFormat format = Input_format_of(*head);
    if (format == InputFormat::CompoundFile) {
        Say(Compound_file_message(shownInput));
        return ExitFailure;
    }
    if (format == InputFormat::Binary) {
        Say(Binary_file_message(shownInput, Binary_kind_of(*head)));
        return ExitFailure;
    }
    // A workbook saved under another name is still read as one.
    const bool workbookIn =
        format == InputFormat::Zip || (line.File != "-" && !replay && Is_workbook_name(line.File));
    if ((workbookIn || line.Options.Format == OutputFormat::Xlsx) && !Workbooks_supported()) {
        Say("this build of norav-score does not read or write workbooks (xlsx, ods); save the "
            "sheet as CSV");
        return ExitFailure;
    }
    if (!workbookIn && !line.Sheet.empty()) {
        Say("--sheet picks a sheet of a workbook, but " + shownInput + " is text (CSV)");
        return ExitFailure;
    }

    std::unique_ptr<SheetSource> sheet;
    if (workbookIn) {
        try {
            // The zip library seeks: a stream's workbook is read from a private copy, which is
            // removed as soon as the reader holds it open.
            std::unique_ptr<SpooledInput> spool;
            if (replay) {
                spool = std::make_unique<SpooledInput>(*replay);
                size = spool->Size();
            }
            file.close();
            SheetChoice choice{line.Sheet, {}};
            if (line.Sheet.empty()) {
                choice.Holds_scores = [&line](const std::vector<std::string>& header) {
                    return Names_scores(header, line.Options);
                };
            }
            sheet = Open_workbook(spool ? spool->Path() : line.File, shownInput, choice);
            if (line.Sheet.empty()) Say("reading sheet \"" + sheet->Sheet_name() + "\"");
            Tell_sheet_choice(*sheet);
        } catch (const SheetChoiceError& e) {
            Say(Sheet_choice_message(e));
            return ExitFailure;
        } catch (const std::exception& e) {
            Say(Join_message_lines(e.what()));
            return ExitFailure;
        }
    }

    // Scores written over their own input are a slip that costs the data; refused before
    // anything is written, also when the input comes through standard input. A terminal or
    // another device may well be read and written.
    if (!line.Output.empty() && line.Output != "-" && Is_the_input(line.File, line.Output)) {
        Say("the output file " + line.Output + " is the input file");
        return ExitFailure;
    }

    // A text output goes straight to the descriptor, so that a write that fails part of the way
    // leaves no part of a row; a workbook is written by the scorer itself, to the name.
    std::unique_ptr<OutputFile> outputFile;
    BatchOptions options = line.Options;
    if (!line.Output.empty() && line.Output != "-") {
        try {
            outputFile =
                std::make_unique<OutputFile>(line.Output, options.Format == OutputFormat::Xlsx);
        } catch (const std::exception& e) {
            Say(e.what());
            return ExitFailure;
        }
        options.OutputFile = outputFile->Write_name();
        options.OutputName = line.Output;
    }
    const int descriptor = outputFile && options.Format != OutputFormat::Xlsx
                               ? outputFile->Descriptor()
                               : STDOUT_FILENO;

    options.InputBytes = size;
    if (!sheet && !replay && size > 0) options.InputPath = line.File;
    options.Words = Command_line_words;
    TerminalProgress progress(std::cerr, isatty(STDERR_FILENO) != 0, line.Quiet,
                              std::string(MessagePrefix));
    const WarningsToProgress warnings(progress);
    int status = ExitFailure;
    {
        DescriptorOutput output(descriptor);
        std::ostream out(&output);
        BatchScorer scorer(options);
        status = sheet ? scorer.Run(*sheet, out, progress) : scorer.Run(*in, out, progress);
    }
    if (sheet && (status == ExitAllAccepted || status == ExitSomeRejected)) {
        Tell_hidden_rows(*sheet);
    }
    // Only a run that scored its rows replaces the file; otherwise it stays as it was.
    if (outputFile && (status == ExitAllAccepted || status == ExitSomeRejected)) {
        try {
            outputFile->Commit();
        } catch (const std::exception& e) {
            progress.Print_line(e.what());
            return ExitFailure;
        }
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
        norav::Say(e.what());
        return norav::ExitFailure;
    }
}
