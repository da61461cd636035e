#include "cli/command_line.hpp"

#include <charconv>
#include <string_view>

#include "cli/input_columns.hpp"
#include "version/program_version.hpp"

namespace norav {

namespace {
constexpr int MaxThreads = 64;
}  // namespace

std::string Usage_text() {
    std::string text =
        "Usage: norav-score [--format report|csv] [FILE]\n"
        "\n"
        "Scores retest data: reads a CSV file (FILE, or standard input when FILE is '-' or\n"
        "absent) with a header row and one person per row, and scores each row as the\n"
        "worksheet's Compute command would.\n"
        "\n"
        "Input columns, in any order, each optional (an absent column is an empty cell):\n"
        "  id, notes";
    const auto names = Allowed_column_names();
    for (std::size_t i = 2; i < names.size(); ++i) text += (i % 2 == 0 ? ",\n  " : ", ") + names[i];
    text +=
        "\n"
        "An empty score cell is a missing score; any other is checked like a worksheet field,\n"
        "and a row that fails is rejected whole. Empty lines are skipped.\n"
        "\n"
        "Options:\n"
        "  --format csv     one output row per input row: id, status (ok or error), message,\n"
        "                   then per measure K: K_test, K_retest, K_t_score, K_t_low, K_t_high,\n"
        "                   K_percent_lower, K_percent_low, K_percent_high (the default)\n"
        "  --format report  the text of the results viewer after computing the accepted rows\n"
        "                   in turn; rejected rows are reported on standard error as 'row N: '\n"
        "  --threads N      compute with N threads (default: the number of processors)\n"
        "  --no-cache       compute every row afresh instead of once per distinct\n"
        "                   (measure, test score, retest score); the output is the same\n"
        "  --help           print this text\n"
        "  --version        print the program's name and version\n"
        "  --self-test      compute the published worked examples and compare them with the text\n"
        "                   they must print; every run does this before it scores\n"
        "\n"
        "Exit status: 0 every row accepted, 1 some rows rejected (the others are written),\n"
        "2 usage error, unreadable input or bad header (nothing is written),\n"
        "3 this build does not reproduce the published examples (nothing is scored).\n";
    return text;
}

std::string Version_text() { return std::string("norav-score ") + ProgramVersion + "\n"; }

std::variant<CommandLine, UsageError> Parse_command_line(std::span<const char* const> args,
                                                         int defaultThreads) {
    CommandLine line;
    line.Options.Threads = defaultThreads;
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The value of an option given as "--name value" or "--name=value".
        auto valueOf = [&](std::string_view name) -> std::variant<std::string_view, UsageError> {
            if (arg.size() > name.size() && arg[name.size()] == '=') {
                return arg.substr(name.size() + 1);
            }
            if (i + 1 >= args.size()) return UsageError{std::string(name) + " needs a value"};
            return std::string_view(args[++i]);
        };
        auto isOption = [&](std::string_view name) {
            return arg == name ||
                   (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
        };

        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            line.Help = true;
        } else if (!optionsEnded && arg == "--version") {
            line.Version = true;
        } else if (!optionsEnded && arg == "--self-test") {
            line.SelfTest = true;
        } else if (!optionsEnded && arg == "--no-cache") {
            line.Options.UseCache = false;
        } else if (!optionsEnded && isOption("--format")) {
            const auto value = valueOf("--format");
            if (const auto* error = std::get_if<UsageError>(&value)) return *error;
            const std::string_view format = std::get<std::string_view>(value);
            if (format == "csv") {
                line.Options.Format = OutputFormat::Csv;
            } else if (format == "report") {
                line.Options.Format = OutputFormat::Report;
            } else {
                return UsageError{"unknown format '" + std::string(format) +
                                  "' (use report or csv)"};
            }
        } else if (!optionsEnded && isOption("--threads")) {
            const auto value = valueOf("--threads");
            if (const auto* error = std::get_if<UsageError>(&value)) return *error;
            const std::string_view count = std::get<std::string_view>(value);
            int threads = 0;
            const auto [end, ec] =
                std::from_chars(count.data(), count.data() + count.size(), threads);
            if (ec != std::errc{} || end != count.data() + count.size() || threads < 1 ||
                threads > MaxThreads) {
                return UsageError{"--threads needs a whole number from 1 to " +
                                  std::to_string(MaxThreads)};
            }
            line.Options.Threads = threads;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError{"unknown option '" + std::string(arg) + "'"};
        } else if (haveFile) {
            return UsageError{"only one input file may be given"};
        } else {
            line.File = arg;
            haveFile = true;
        }
    }
    if (!haveFile) line.File = "-";
    return line;
}

}  // namespace norav
