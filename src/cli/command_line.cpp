/*
 * Turns the program's arguments into a CommandLine, or into a UsageError that holds one message
 * for the user, and builds the usage and version texts. Parsing has two stages: CLI11 sorts the
 * arguments into fields of the result or into local strings, then the checks after it convert
 * those strings and test how the options combine. The first check that fails ends the parse, so
 * the order of the checks decides which message a user with several mistakes sees. Nothing here
 * prints or opens a file; the results are values for the caller to act on.
 */
#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/input_columns.hpp"
#include "outcome/output_columns.hpp"
#include "tables/text_decoder.hpp"
#include "version/program_version.hpp"

namespace norav {

namespace {

// Tab has three spellings: the word, a real tab character, and a backslash followed by t, which is
// what arrives when a shell passes \t on as typed. Any other text, the empty one included, becomes
// the error, quoted as it was given.
std::variant<char, UsageError> Delimiter_of(std::string_view text) {
    if (text == ",") return ',';
    if (text == ";") return ';';
    if (text == "tab" || text == "\t" || text == "\\t") return '\t';
    return UsageError{"--delimiter is one of ',', ';' or 'tab', not '" + std::string(text) + "'"};
}

// The long form's columns for the usage text, wrapped to its width after indent.
std::string Long_columns_text(std::string_view indent) {
    // The limit counts the indent too: with an indent of 21, each line has 66 characters left for
    // names, their commas and the spaces between them.
    constexpr std::size_t Width = 87;
    std::string text;
    std::string line(indent);
    const std::vector<std::string> names = Long_column_names({"..."});
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The comma belongs to the word, so the width test counts it and a line can't start with
        // one. The last name gets none.
        const std::string word = names[i] + (i + 1 < names.size() ? "," : "");
        // The 1 is the space that would come before the word. With 80 characters on the line, a
        // word of 6 still fits (80 + 1 + 6 = 87) and one of 7 wraps. A line that holds only its
        // indent takes the word whatever its length; otherwise a very long name would put out a
        // blank line first.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > Width) {
            text.append(line).push_back('\n');
            line = indent;
        }
        if (line.size() > indent.size()) line.push_back(' ');
        line.append(word);
    }
    // The loop puts out a line only when the next word doesn't fit, so the last line is still
    // pending here. The closing newline matters to Usage_text, whose next literal goes straight on
    // with a new line.
    return text.append(line).append("\n");
}
}  // namespace

// Joins fixed text with column names computed on each call. CLI11 has no part in it: an option
// added to, renamed in or dropped from Parse_command_line must be changed here by hand as well,
// and so must a limit or default that the text states.
std::string Usage_text() {
    std::string text =
        "Usage: norav-score [OPTIONS] [FILE]\n"
        "\n"
        "Scores retest data: reads a table (FILE, or standard input when FILE is '-' or absent)\n"
        "with a header row and one person per row, and scores each row as the worksheet's\n"
        "Compute command would. FILE is CSV (',', ';' or tab between cells) or a workbook\n"
        "(.xlsx, .xlsm or .ods), also through standard input; its bytes, not its name, tell\n"
        "which. Old .xls workbooks and other binary files are refused.\n"
        "CSV is read as UTF-8 (with or without a byte-order mark), or as UTF-16 when it starts\n"
        "with a UTF-16 byte-order mark (\"Unicode text\"); --encoding reads other encodings.\n"
        "Output is always UTF-8.\n"
        "\n"
        "Input columns, in any order, each optional (an absent column is an empty cell), matched\n"
        "without regard to case, surrounding blanks and how the words are joined (Story Immediate\n"
        "Test, story.immediate.test and StoryImmediateTest all name story_immediate_test):\n"
        "  id, notes";
    const auto names = Allowed_column_names();
    // Starts at 2 because the literal above already ends with id and notes, so the list has to
    // begin with those two names. The others go two to a line: an even index (2, 4, ...) opens a
    // new line and an odd one follows on the same line.
    for (std::size_t i = 2; i < names.size(); ++i) text += (i % 2 == 0 ? ",\n  " : ", ") + names[i];
    text +=
        "\n"
        "At least one score column must be there. Other columns (age, site, R's row names...)\n"
        "are carried to the output unchanged, after id; so is a Status or message column of the\n"
        "lab's own. A header with all of the output's own columns (status, message, K_t_score...)\n"
        "is an earlier run's output: this run's results replace them, and a row that run\n"
        "rejected is rejected again, as it shows its score cells as read.\n"
        "Two columns naming the same scorer column stop the run, and so does a column that looks\n"
        "like a score column but is none: its name ends in _test or _retest, differs from a score\n"
        "column's by two letters or fewer, or is one with a copy's number added\n"
        "(story_immediate_test.1 or _2); --carry keeps such a column as data. An empty score\n"
        "cell, or NA, N/A, NaN or #N/A, is a missing score (blanks around a cell are ignored);\n"
        "a cell with no digit ('.', '-') or a blank inside ('3 0') is refused; any other is\n"
        "checked like a worksheet field. A row that fails is rejected whole. Empty lines are\n"
        "skipped.\n"
        "\n"
        "Input:\n"
        "  --delimiter C    ',', ';' or 'tab' between cells (default: found from the header)\n"
        "  --decimal-comma  a comma in a score cell is a decimal point (always so with ';')\n"
        "  --na TEXT        TEXT also marks a missing score (besides NA, N/A, NaN and #N/A);\n"
        "                   repeat for several; a number (-99) marks every cell of its value\n"
        "                   (-99.0, -99.00)\n"
        "  --na-only TEXT   only TEXT marks a missing score, not NA, N/A, NaN or #N/A; repeat\n"
        "                   for several\n"
        "  --id COL         the ids are in column COL (default: the column named id)\n"
        "  --carry COL      carry column COL as data whatever its name (age_at_retest); repeat\n"
        "                   for several\n"
        "  --sheet S        the workbook's sheet to read: its name, or its number from 1 when\n"
        "                   no sheet has that name (default: the first sheet not hidden whose\n"
        "                   header names a score column, named on standard error; a hidden\n"
        "                   sheet only when named). Cells are read as the sheet shows them:\n"
        "                   dates as 2024-03-01, date and time as 2024-03-01T14:30:00, times\n"
        "                   as 14:30:00, a number formatted 000 as 007; a formula without a\n"
        "                   saved value is an error, and a score shown as a percentage, a\n"
        "                   currency or a date rejects its row. A table's totals row is left\n"
        "                   out\n"
        "  --encoding E     read CSV in E: utf-8 (the default), windows-1252 (a spreadsheet\n"
        "                   program's CSV export on Windows), latin-1, utf-16 (little-endian\n"
        "                   unless a byte-order mark says otherwise), utf-16le or utf-16be; a\n"
        "                   byte-order mark at the start decides whatever E says. Text that\n"
        "                   is not valid in the encoding stops the run, naming its line and\n"
        "                   byte offset; Windows-1252 has no character for the bytes 0x81,\n"
        "                   0x8D, 0x8F, 0x90 and 0x9D, which latin-1 reads\n"
        "  --skip N         skip N lines (rows of a workbook) above the header, such as\n"
        "                   titles; a first CSV line sep=; (or sep=, or sep= and a tab) sets\n"
        "                   the delimiter and is skipped besides\n"
        "  --visit COL      the input has a row per visit, named in column COL (a REDCap\n"
        "                   export's redcap_event_name): a measure's column is named by its key\n"
        "                   alone (story_immediate), and each retest visit's row is paired by\n"
        "                   id with the row of the test visit, which gives the test scores.\n"
        "                   The output has a row per retest row, with its visit and other cells,\n"
        "                   to join back by id and visit. A person without the test visit, or\n"
        "                   with two rows of one visit, gets a rejected row saying so\n"
        "  --test-visit V   with --visit: the visit giving the test scores\n"
        "  --retest-visit V  with --visit: a visit giving retest scores; repeat for several\n"
        "                   (default: every visit but the test visit)\n"
        "The long form (--long's output, or a table with id, measure, test and retest columns\n"
        "and a line per person and measure) is read back as the rows it came from and written\n"
        "in the long form again.\n"
        "\n"
        "Output:\n"
        "  --format csv     one output row per input row, in the output columns below (the\n"
        "                   default)\n"
        "  --format report  the text of the results viewer after computing the accepted rows\n"
        "                   in turn; rejected rows are left out\n"
        "  --format xlsx    the csv rows as a workbook, numbers (carried cells that are plain\n"
        "                   numbers too) as numbers, with the report on a second sheet and on\n"
        "                   (needs -o); the same input gives the same file, dated\n"
        "                   SOURCE_DATE_EPOCH when set, else 2000-01-01. More results than a\n"
        "                   sheet's 1,048,575 rows stop the run: use --format csv\n"
        "  -o, --output FILE  write to FILE instead of standard output; FILE is replaced only\n"
        "                   when the run ends with status 0 or 1, and stays as it was otherwise\n"
        "  --long           with csv: the long form, tidy data as R and ggplot take it: a line\n"
        "                   per input row and measure, the measures in turn, in the columns\n";
    // The literal before this ends inside a sentence ("in the columns") and the one after goes on
    // with a remark in brackets, so the names must come in as whole lines between them.
    text += Long_columns_text("                     ");
    text +=
        "                   (measure is the key K, the numbers are K's columns below without\n"
        "                   K_; a rejected row has a line per measure, each saying error)\n"
        "  --report-id      start each report block's User's Notes with Id: and the row's id\n"
        "  --bom            start csv output with a byte-order mark, for spreadsheet programs\n"
        "  --safe-cells     put ' before a csv id, notes or carried cell that starts with =, +,\n"
        "                   -, @, a tab or a carriage return (other than a plain number), so\n"
        "                   that a spreadsheet program shows it instead of running it as a\n"
        "                   formula\n"
        "\n"
        "Standard error names each rejected row with its line, id, column and why, in every\n"
        "format, and ends a run that scored its rows with one line: rows read, scored and\n"
        "rejected, the measures of the scored rows left missing, and the ids on more than one\n"
        "row (the first few named) and the scored rows without an id.\n"
        "  --quiet          only errors and warnings on standard error: not the carried columns,\n"
        "                   the rejected rows, the summary or the progress (the exit status\n"
        "                   still tells of rejected rows)\n"
        "\n"
        "Output columns, each measure's for its key K in turn:\n";
    text += Output_columns_help("  ");
    text +=
        "\n"
        "Running:\n"
        "  --threads N      compute with N threads (default: the number of processors)\n"
        "  --no-cache       compute every row afresh instead of once per distinct\n"
        "                   (measure, test score, retest score); the output is the same\n"
        "  --self-test      compute the published worked examples and compare them with the text\n"
        "                   they must print; every run does this before it scores\n"
        "  -h, --help       print this text\n"
        "  --version        print the program's name and version\n"
        "\n"
        "Examples:\n"
        "  norav-score data.csv > scored.csv\n"
        "  norav-score --bom export.csv -o scored.csv      a spreadsheet's ';' export\n"
        "  norav-score --na -99 --format report data.csv  -99 marks a missing score too\n"
        "  norav-score --na-only . sas-export.csv         only '.' marks a missing score\n"
        "  norav-score --id participant_id --carry age_at_retest data.csv > scored.csv\n"
        "  norav-score --long data.csv > long.csv          a line per person and measure\n"
        "  norav-score --encoding windows-1252 --skip 2 export.csv -o scored.csv\n"
        "                                     a Windows export with two title lines\n"
        "  norav-score --format xlsx -o scored.xlsx data.xlsx\n"
        "  norav-score --id record_id --visit redcap_event_name --test-visit baseline_arm_1\n"
        "              export.csv > scored.csv    each follow-up against the baseline\n"
        "\n"
        "Exit status: 0 every row accepted, 1 some rows rejected (the others are written),\n"
        "2 usage error, unreadable input, bad header (nothing is written), or a read or write\n"
        "error (-o FILE is left as it was),\n"
        "3 this build does not reproduce the published examples (nothing is scored).\n";
    return text;
}

std::string Version_text() { return std::string("norav-score ") + ProgramVersion + "\n"; }

// The arguments come without the program's name. Options are first declared with the variable each
// one fills, then parsed, then checked. --help, --version and --self-test only set a flag and cut
// nothing short: a wrong option beside --help still gives a UsageError, and it is the caller who
// acts on the flags.
std::variant<CommandLine, UsageError> Parse_command_line(std::span<const char* const> args,
                                                         int defaultThreads) {
    CommandLine line;
    // Set before parsing and replaced only by a valid --threads. The caller's default doesn't go
    // through the range check made for the option.
    line.Options.Threads = defaultThreads;
    // Options that need converting are taken as plain text and converted after the parse. Bound
    // directly to a number, a bad value would be refused by CLI11 in its own words, without the
    // allowed range.
    std::string format;
    std::string threads;
    std::string delimiter;
    bool noCache = false;
    std::vector<std::string> missing;
    std::vector<std::string> missingOnly;
    std::vector<std::string> files;
    std::string encoding;
    std::string skip;

    CLI::App app{"", "norav-score"};
    // Called without arguments, it removes CLI11's built-in help option. Were that left in place,
    // adding -h,--help below would fail as a duplicate name.
    app.set_help_flag();  // the usage text is ours
    app.allow_extras();   // unknown options are reported in this program's words
    // A path such as /data/in.csv is a file, on Windows too.
    app.allow_windows_style_options(false);
    // A flag or option bound to a field of line is written during app.parse, so line has to be in
    // place before the declarations and must not be moved until the parse is over.
    app.add_flag("-h,--help", line.Help);
    app.add_flag("--version", line.Version);
    app.add_flag("--self-test", line.SelfTest);
    // Held apart because the stored option has the opposite sense; it is turned round after the
    // parse.
    app.add_flag("--no-cache", noCache);
    app.add_flag("--decimal-comma", line.Options.DecimalComma);
    app.add_flag("--bom", line.Options.Bom);
    app.add_flag("--safe-cells", line.Options.SafeCells);
    app.add_flag("--long", line.Options.Long);
    // With TakeLast a repeated option overrides the earlier one: "--format csv --format report"
    // means report. CLI11 would otherwise refuse the repetition, which gets in the way of scripts
    // that append options to a fixed command.
    app.add_option("--format", format)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--threads", threads)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--delimiter", delimiter)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("-o,--output", line.Output)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // An option bound to a vector would go on taking the arguments that follow it: in "--na -99
    // data.csv" the file name would become a second missing text. With extra arguments off, each
    // --na takes one value, and several need the option repeated.
    app.add_option("--na", missing)->allow_extra_args(false);
    // The pointer is kept so that the code after the parse can ask whether the option was given at
    // all.
    CLI::Option* naOnly = app.add_option("--na-only", missingOnly)->allow_extra_args(false);
    app.add_flag("--quiet", line.Quiet);
    // Columns named on the command line: the id column, and columns carried whatever their names.
    app.add_option("--id", line.Options.Columns.IdColumn)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // One value for each --carry, as with --na, so that a file name after it stays a file name.
    app.add_option("--carry", line.Options.Columns.Carry)->allow_extra_args(false);
    // A table with a row per visit.
    app.add_option("--visit", line.Options.VisitColumn)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--test-visit", line.Options.TestVisit)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--retest-visit", line.Options.RetestVisits)->allow_extra_args(false);
    app.add_flag("--report-id", line.Options.ReportId);
    app.add_option("--sheet", line.Sheet)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--encoding", encoding)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--skip", skip)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // A vector, though one file is the limit: a second name is then collected here and gets its
    // own message below. Bound to a single string, it would be left among the extras and be
    // reported as an unknown option.
    app.add_option("FILE", files);

    // CLI11 wants the program's name first.
    std::vector<const char*> argv = {"norav-score"};
    argv.insert(argv.end(), args.begin(), args.end());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ArgumentMismatch& e) {
        // "--format: 1 required TEXT missing" and the like.
        const std::string what = e.what();
        // Keeps what stands before the first colon, the option's name: "--format: 1 required TEXT
        // missing" becomes "--format needs a value". ArgumentMismatch derives from ParseError, so
        // its handler has to come first or this wording would never be reached.
        const std::size_t colon = what.find(':');
        if (what.find("required") != std::string::npos && colon != std::string::npos) {
            return UsageError{what.substr(0, colon) + " needs a value"};
        }
        // A mismatch of another kind, or one without a colon to cut at, keeps CLI11's message.
        return UsageError{what};
    } catch (const CLI::ParseError& e) {
        return UsageError{e.what()};
    }

    // Since extras are allowed, CLI11 leaves what it can't place in this list instead of throwing.
    // The "--" that ends the options can turn up here too and is no mistake. The first other entry
    // is the one reported.
    for (const std::string& extra : app.remaining()) {
        if (extra != "--") return UsageError{"unknown option '" + extra + "'"};
    }
    if (files.size() > 1) return UsageError{"only one input file may be given"};
    // No file and an explicit "-" come out the same, so the caller has one value to test for
    // standard input.
    line.File = files.empty() ? "-" : files.front();
    line.Options.UseCache = !noCache;
    // --na-only replaces the list the options start with, and --na adds to whichever list is then
    // in force: "--na-only . --na -99" gives "." and "-99". The assignment has to come before the
    // insertion, or it would throw away the --na texts.
    if (naOnly->count() > 0) line.Options.MissingTexts = missingOnly;
    line.Options.MissingTexts.insert(line.Options.MissingTexts.end(), missing.begin(),
                                     missing.end());
    // Catches an empty value, as in --id "", which a script passes when its variable is unset. The
    // count tells it from an option that wasn't given.
    if (app.count("--id") > 0 && line.Options.Columns.IdColumn.empty()) {
        return UsageError{"--id needs a column name"};
    }

    // The count lets --format "" in as well, to be refused below as an unknown format. Without the
    // option, Format keeps its initial value.
    if (!format.empty() || app.count("--format") > 0) {
        if (format == "csv") {
            line.Options.Format = OutputFormat::Csv;
        } else if (format == "report") {
            line.Options.Format = OutputFormat::Report;
        } else if (format == "xlsx") {
            line.Options.Format = OutputFormat::Xlsx;
        } else {
            return UsageError{"unknown format '" + format + "' (use csv, report or xlsx)"};
        }
    }
    if (app.count("--threads") > 0) {
        int count = 0;
        const auto [end, ec] =
            std::from_chars(threads.data(), threads.data() + threads.size(), count);
        // The number must be the whole text. For "8x" from_chars reads 8 but stops before the x,
        // so end falls short and the value is refused. A leading blank or plus sign, or an empty
        // text, gives an error code, and so does a number too large for an int.
        if (ec != std::errc{} || end != threads.data() + threads.size() || count < 1 ||
            count > MaxThreads) {
            return UsageError{"--threads needs a whole number from 1 to " +
                              std::to_string(MaxThreads)};
        }
        line.Options.Threads = count;
    }
    if (app.count("--delimiter") > 0) {
        const auto parsed = Delimiter_of(delimiter);
        if (const auto* error = std::get_if<UsageError>(&parsed)) return *error;
        line.Options.Delimiter = std::get<char>(parsed);
    }
    // A reference, not a copy, so the checks below see what the parse stored.
    const BatchOptions& visits = line.Options;
    // An empty column name means "no visits" to the tests that follow. It is refused first, since
    // otherwise --visit "" with --test-visit V would be told that --visit is missing.
    if (app.count("--visit") > 0 && visits.VisitColumn.empty()) {
        return UsageError{"--visit needs a column name"};
    }
    // The two counts are added so that either option alone is enough to raise the error.
    if (visits.VisitColumn.empty() &&
        (app.count("--test-visit") + app.count("--retest-visit")) > 0) {
        return UsageError{
            "--test-visit and --retest-visit need --visit COL, the column naming "
            "each row's visit"};
    }
    // Tests the text and not the count, so a missing --test-visit and an empty one get the same
    // answer.
    if (!visits.VisitColumn.empty() && visits.TestVisit.empty()) {
        return UsageError{"--visit needs --test-visit, the visit giving the test scores"};
    }
    // From here on a retest visit implies a visit column and a test visit, as the checks above
    // have returned otherwise. Visits are compared exactly, letter case included. A visit named as
    // both test and retest would be paired with itself, so it is refused.
    for (const std::string& retest : visits.RetestVisits) {
        if (retest.empty()) return UsageError{"--retest-visit needs a visit"};
        if (retest == visits.TestVisit) {
            return UsageError{"--retest-visit " + retest + " is the test visit"};
        }
    }
    // Has to follow the reading of --format, both for the Format it tests and for the text it
    // quotes: "--long --format xlsx" is refused by that name, while --long alone passes because
    // csv is the default.
    if (line.Options.Long && line.Options.Format != OutputFormat::Csv) {
        return UsageError{"--long is a form of the csv format, not of --format " + format};
    }
    if (app.count("--sheet") > 0 && line.Sheet.empty()) {
        return UsageError{"--sheet needs a sheet's name or number"};
    }
    // What the input's text is: its encoding and the lines above its header.
    if (app.count("--encoding") > 0) {
        // Names are looked up by the decoder's own function, and the message lists the names from
        // the same header. An empty value takes this path too, as an unknown name.
        const std::optional<TextEncoding> named = Text_encoding_named(encoding);
        if (!named) {
            return UsageError{"unknown encoding '" + encoding + "' (use " +
                              std::string(TextEncodingNames) + ")"};
        }
        line.Options.Encoding = *named;
    }
    if (app.count("--skip") > 0) {
        std::uint64_t count = 0;
        const auto [end, ec] = std::from_chars(skip.data(), skip.data() + skip.size(), count);
        // The same whole-text test as for --threads, but 0 is allowed. As count is unsigned,
        // from_chars takes no minus sign: "-1" is an error and doesn't wrap round to a huge
        // number.
        if (ec != std::errc{} || end != skip.data() + skip.size() || count > MaxSkip) {
            return UsageError{"--skip needs a whole number of lines from 0 to " +
                              std::to_string(MaxSkip)};
        }
        line.Options.Skip = count;
    }
    // Comes after the format is settled. A workbook needs a named file, so both a missing -o and
    // "-o -" stop here. The path is then copied into the options, which otherwise know nothing of
    // line.Output.
    if (line.Options.Format == OutputFormat::Xlsx) {
        if (line.Output.empty() || line.Output == "-") {
            return UsageError{"--format xlsx needs -o FILE: a workbook is not written to a pipe"};
        }
        line.Options.OutputFile = line.Output;
    }
    return line;
}

}  // namespace norav
