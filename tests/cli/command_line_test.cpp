/*
 * Checks that an argument list turns into either a filled-in CommandLine or a UsageError whose
 * message is compared word for word. The tests pass their lists through the Parse helper; the
 * table-driven ones check which alternative the returned variant holds before they compare
 * settings or messages, so a new spelling or rule mostly needs one new row. Others read the usage
 * text and hold it against the option names and the output column table, which keeps the help in
 * step with the parser. The tests share no state and may run in any order.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcome/output_columns.hpp"

namespace norav::tests {
namespace {

// The list holds only what follows the program name, so {} stands for a run without arguments. The
// 2 handed on is the thread count the tests expect when --threads is absent; --threads=3 still
// gives 3, so it is a default and not an upper limit.
std::variant<CommandLine, UsageError> Parse(std::vector<const char*> args) {
    return Parse_command_line(args, 2);
}

// Covers the defaults and the ways to write an option: a value may follow as its own argument or
// after "=", and options may stand before or after the file name. Without a file name File is "-",
// the same as when "-" is given. After "--" a name that begins with dashes is taken as a file.
TEST(CommandLine, Accepted) {
    const struct {
        std::vector<const char*> Args;
        OutputFormat Format;
        std::string File;
        int Threads;
        bool Cache;
        bool Help;
    } cases[] = {
        {{}, OutputFormat::Csv, "-", 2, true, false},
        {{"data.csv"}, OutputFormat::Csv, "data.csv", 2, true, false},
        // Not a Windows-style option, on any system.
        {{"/data/in.csv"}, OutputFormat::Csv, "/data/in.csv", 2, true, false},
        {{"-"}, OutputFormat::Csv, "-", 2, true, false},
        {{"--format", "report", "in.csv"}, OutputFormat::Report, "in.csv", 2, true, false},
        {{"in.csv", "--format=csv"}, OutputFormat::Csv, "in.csv", 2, true, false},
        {{"--threads", "1", "--no-cache"}, OutputFormat::Csv, "-", 1, false, false},
        {{"--threads=3"}, OutputFormat::Csv, "-", 3, true, false},
        {{"--help"}, OutputFormat::Csv, "-", 2, true, true},
        {{"--", "--odd-name.csv"}, OutputFormat::Csv, "--odd-name.csv", 2, true, false},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.Args);
        // The message is evaluated only when the check fails, which is when the variant holds a
        // UsageError, so the std::get in it does not throw on a passing case. A failure also
        // leaves the test at once, so the std::get<CommandLine> below is not reached with the
        // wrong alternative.
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
            << std::get<UsageError>(parsed).Message;
        const CommandLine& line = std::get<CommandLine>(parsed);
        EXPECT_EQ(line.Options.Format, c.Format);
        EXPECT_EQ(line.File, c.File);
        EXPECT_EQ(line.Options.Threads, c.Threads);
        EXPECT_EQ(line.Options.UseCache, c.Cache);
        EXPECT_EQ(line.Help, c.Help);
    }
}

// Messages are compared whole, so a change of wording in the parser has to be made here too. A
// missing value is reported under the long name: "-o" alone gives "--output needs a value". An
// empty value is a different error from a missing one, as the two --sheet rows and the two --id
// rows show.
TEST(CommandLine, UsageErrors) {
    const struct {
        std::vector<const char*> Args;
        std::string Message;
    } cases[] = {
        {{"--format", "xml"}, "unknown format 'xml' (use csv, report or xlsx)"},
        {{"--format", "xlsx", "in.csv"},
         "--format xlsx needs -o FILE: a workbook is not written to a pipe"},
        {{"--format", "xlsx", "-o", "-"},
         "--format xlsx needs -o FILE: a workbook is not written to a pipe"},
        {{"--delimiter", "|"}, "--delimiter is one of ',', ';' or 'tab', not '|'"},
        {{"--delimiter"}, "--delimiter needs a value"},
        {{"--na"}, "--na needs a value"},
        {{"-o"}, "--output needs a value"},
        {{"--format"}, "--format needs a value"},
        {{"--sheet"}, "--sheet needs a value"},
        {{"--sheet", "", "in.xlsx"}, "--sheet needs a sheet's name or number"},
        {{"--threads", "0"}, "--threads needs a whole number from 1 to 64"},
        {{"--threads", "2x"}, "--threads needs a whole number from 1 to 64"},
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"a.csv", "b.csv"}, "only one input file may be given"},
        {{"--id"}, "--id needs a value"},
        {{"--id", "", "in.csv"}, "--id needs a column name"},
        {{"--carry"}, "--carry needs a value"},
        {{"--long", "--format", "report"},
         "--long is a form of the csv format, not of --format report"},
        {{"--format", "xlsx", "-o", "out.xlsx", "--long"},
         "--long is a form of the csv format, not of --format xlsx"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.Args);
        // The expected message labels the row, since the arguments that were wrongly accepted are
        // not printed.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.Message;
        EXPECT_EQ(std::get<UsageError>(parsed).Message, c.Message);
    }
}

// The options that say how the input is read and where the output goes.
TEST(CommandLine, InputAndOutputOptions) {
    // The set in force when neither --na nor --na-only is given. The lists are compared as
    // vectors, so the order of the texts counts as well as their presence.
    const std::vector<std::string> defaultMissing = {"NA", "N/A", "NaN", "#N/A"};
    const struct {
        std::vector<const char*> Args;
        // '\0' is the expected value when no --delimiter is given; "tab" is the one value spelled
        // as a word, and it becomes '\t'.
        char Delimiter;
        bool DecimalComma;
        std::vector<std::string> Missing;
        bool Bom;
        OutputFormat Format;
        std::string Output;
        std::string File;
    } cases[] = {
        {{}, '\0', false, defaultMissing, false, OutputFormat::Csv, "", "-"},
        {{"--delimiter", ";", "x.csv"},
         ';',
         false,
         defaultMissing,
         false,
         OutputFormat::Csv,
         "",
         "x.csv"},
        {{"--delimiter=tab"}, '\t', false, defaultMissing, false, OutputFormat::Csv, "", "-"},
        {{"--delimiter", ","}, ',', false, defaultMissing, false, OutputFormat::Csv, "", "-"},
        {{"--decimal-comma", "--bom"},
         '\0',
         true,
         defaultMissing,
         true,
         OutputFormat::Csv,
         "",
         "-"},
        // --na is repeatable, takes one value each time and adds to the default set; --na-only
        // the same, replacing it, with any --na added after it.
        {{"--na", "-99", "--na", "", "in.csv"},
         '\0',
         false,
         {"NA", "N/A", "NaN", "#N/A", "-99", ""},
         false,
         OutputFormat::Csv,
         "",
         "in.csv"},
        {{"--na=.", "in.csv"},
         '\0',
         false,
         {"NA", "N/A", "NaN", "#N/A", "."},
         false,
         OutputFormat::Csv,
         "",
         "in.csv"},
        {{"--na-only", "-99", "--na-only=.", "in.csv"},
         '\0',
         false,
         {"-99", "."},
         false,
         OutputFormat::Csv,
         "",
         "in.csv"},
        {{"--na", "-", "--na-only", "-99", "in.csv"},
         '\0',
         false,
         {"-99", "-"},
         false,
         OutputFormat::Csv,
         "",
         "in.csv"},
        {{"-o", "out.csv", "in.csv"},
         '\0',
         false,
         defaultMissing,
         false,
         OutputFormat::Csv,
         "out.csv",
         "in.csv"},
        {{"--format", "xlsx", "--output", "out.xlsx", "in.xlsx"},
         '\0',
         false,
         defaultMissing,
         false,
         OutputFormat::Xlsx,
         "out.xlsx",
         "in.xlsx"},
    };
    // In the --na rows "-99" and "-" are taken as values although they begin with a dash, and an
    // empty text is a valid value. The row "--na - --na-only -99" yields {"-99", "-"}: the
    // replacing texts come first even though --na was written earlier, so the order between the
    // two options does not matter, only the order within each.
    for (const auto& c : cases) {
        const auto parsed = Parse(c.Args);
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
            << std::get<UsageError>(parsed).Message;
        const CommandLine& line = std::get<CommandLine>(parsed);
        // front() on an empty vector is undefined, and the first row has no arguments, so that row
        // gets a label of its own.
        const std::string where = c.Args.empty() ? "(none)" : c.Args.front();
        EXPECT_EQ(line.Options.Delimiter, c.Delimiter) << where;
        EXPECT_EQ(line.Options.DecimalComma, c.DecimalComma) << where;
        EXPECT_EQ(line.Options.MissingTexts, c.Missing) << where;
        EXPECT_EQ(line.Options.Bom, c.Bom) << where;
        EXPECT_EQ(line.Options.Format, c.Format) << where;
        EXPECT_EQ(line.Output, c.Output) << where;
        EXPECT_EQ(line.File, c.File) << where;
        // For a workbook the output name must also reach Options.OutputFile, beside line.Output.
        // Other formats are left unchecked here, so the test does not say what OutputFile holds
        // for them.
        if (c.Format == OutputFormat::Xlsx) {
            EXPECT_EQ(line.Options.OutputFile, c.Output);
        }
    }
}

// --id names one column, the last given; --carry is repeatable, one column each time, in the
// order given; neither takes the file name after it.
TEST(CommandLine, IdAndCarriedColumns) {
    // "--id=a --id 'Participant ID'" keeps only the second name, spaces included, while each
    // --carry adds one to the list. The last row puts --id after the file name, to show that
    // position does not matter.
    const struct {
        std::vector<const char*> Args;
        std::string Id;
        std::vector<std::string> Carry;
    } cases[] = {
        {{"in.csv"}, "", {}},
        {{"--id", "participant_id", "in.csv"}, "participant_id", {}},
        {{"--id=a", "--id", "Participant ID", "in.csv"}, "Participant ID", {}},
        {{"--carry", "age_at_retest", "--carry=pre_test", "in.csv"},
         "",
         {"age_at_retest", "pre_test"}},
        {{"--carry", "x", "in.csv", "--id", "subject"}, "subject", {"x"}},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.Args);
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
            << std::get<UsageError>(parsed).Message;
        const CommandLine& line = std::get<CommandLine>(parsed);
        // Each row has at least one argument, so front() is valid as a label without the check for
        // an empty list; a row with {} would need one.
        EXPECT_EQ(line.Options.Columns.IdColumn, c.Id) << c.Args.front();
        EXPECT_EQ(line.Options.Columns.Carry, c.Carry) << c.Args.front();
        EXPECT_EQ(line.File, "in.csv") << c.Args.front();
    }
}

TEST(CommandLine, VersionIsAnOptionNotAFileName) {
    // The first element spells out its type so that the element type of the list can be deduced;
    // the second, a bare brace list, is then converted to it.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--version"}, {"in.csv", "--version"}}) {
        const auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
        EXPECT_TRUE(std::get<CommandLine>(parsed).Version);
    }
    // After "--" it names a file.
    const auto parsed = Parse({"--", "--version"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    EXPECT_FALSE(std::get<CommandLine>(parsed).Version);
    EXPECT_EQ(std::get<CommandLine>(parsed).File, "--version");
    // The variant is a temporary that lives until the end of the statement, long enough to read a
    // flag from it. Keeping a reference to its contents past the statement would dangle.
    EXPECT_FALSE(std::get<CommandLine>(Parse({})).Version);
}

// Beside the flag itself, this asks that the usage text mentions the option, so that it cannot be
// dropped from the help unnoticed.
TEST(CommandLine, SelfTestIsAnOption) {
    const auto parsed = Parse({"--self-test"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    EXPECT_TRUE(std::get<CommandLine>(parsed).SelfTest);
    EXPECT_FALSE(std::get<CommandLine>(Parse({"in.csv"})).SelfTest);
    EXPECT_NE(Usage_text().find("--self-test"), std::string::npos);
}

// Cells are written as they are unless --safe-cells asks for the prefix.
// A sheet is kept as given, a name or a number alike: the workbook decides which it is.
TEST(CommandLine, SheetIsKeptAsGiven) {
    // Empty means that no sheet was asked for. This stays unambiguous because an explicit empty
    // --sheet is refused as a usage error.
    EXPECT_EQ(std::get<CommandLine>(Parse({"in.xlsx"})).Sheet, "");
    EXPECT_EQ(std::get<CommandLine>(Parse({"--sheet", "2", "in.xlsx"})).Sheet, "2");
    // Given twice, the last value wins: "2" is replaced by "Spring visits", and the space inside
    // the argument is kept.
    EXPECT_EQ(
        std::get<CommandLine>(Parse({"--sheet", "2", "--sheet", "Spring visits", "in.ods"})).Sheet,
        "Spring visits");
}

TEST(CommandLine, SafeCellsOnlyWhenAsked) {
    // std::get throws when the variant holds a UsageError, so a refused argument list fails this
    // test rather than passing as a flag that is off.
    EXPECT_FALSE(std::get<CommandLine>(Parse({"in.csv"})).Options.SafeCells);
    EXPECT_TRUE(std::get<CommandLine>(Parse({"--safe-cells", "in.csv"})).Options.SafeCells);
}

// Both states are checked, because a flag that was stuck on or off would pass one of the two
// lines.
TEST(CommandLine, QuietOnlyWhenAsked) {
    EXPECT_FALSE(std::get<CommandLine>(Parse({"in.csv"})).Quiet);
    EXPECT_TRUE(std::get<CommandLine>(Parse({"--quiet", "in.csv"})).Quiet);
}

// The long form only when asked, and only of the csv format.
TEST(CommandLine, LongOnlyWhenAsked) {
    EXPECT_FALSE(std::get<CommandLine>(Parse({"in.csv"})).Options.Long);
    // The first list gives no --format and relies on csv being the default; the second names csv
    // and puts --long last. The pairing with other formats is refused whichever of the two options
    // comes first, as the usage error rows show.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--long", "in.csv"}, {"in.csv", "--format", "csv", "--long"}}) {
        const auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
            << std::get<UsageError>(parsed).Message;
        EXPECT_TRUE(std::get<CommandLine>(parsed).Options.Long);
        EXPECT_EQ(std::get<CommandLine>(parsed).Options.Format, OutputFormat::Csv);
    }
}

// A table with a row per visit: the column, the test visit and the retest visits, each needing
// the others it goes with; report ids only when asked.
TEST(CommandLine, VisitsAndReportIds) {
    // The result is held by value, because the variant returned by Parse is gone after this
    // statement and a reference into it would dangle. Two --retest-visit options give {"m6",
    // "m12"}, in the order written, and the file name after --report-id shows that this option
    // takes no value.
    const auto line = std::get<CommandLine>(
        Parse({"--visit", "redcap_event_name", "--test-visit", "baseline", "--retest-visit", "m6",
               "--retest-visit", "m12", "--report-id", "in.csv"}));
    EXPECT_EQ(line.Options.VisitColumn, "redcap_event_name");
    EXPECT_EQ(line.Options.TestVisit, "baseline");
    EXPECT_EQ(line.Options.RetestVisits, (std::vector<std::string>{"m6", "m12"}));
    EXPECT_TRUE(line.Options.ReportId);
    const auto plain = std::get<CommandLine>(Parse({"in.csv"}));
    EXPECT_TRUE(plain.Options.VisitColumn.empty());
    EXPECT_TRUE(plain.Options.RetestVisits.empty());
    EXPECT_FALSE(plain.Options.ReportId);

    // Rules that hold between options, which no single option can break alone: --visit and
    // --test-visit need each other, and a retest visit must differ from the test visit. The last
    // row gives both options but an empty column name, which is refused as well.
    const struct {
        std::vector<const char*> Args;
        std::string Message;
    } refused[] = {
        {{"--visit", "event", "in.csv"},
         "--visit needs --test-visit, the visit giving the test scores"},
        {{"--test-visit", "baseline", "in.csv"},
         "--test-visit and --retest-visit need --visit COL, the column naming each row's visit"},
        {{"--visit", "event", "--test-visit", "b", "--retest-visit", "b"},
         "--retest-visit b is the test visit"},
        {{"--visit", "", "--test-visit", "b"}, "--visit needs a column name"},
    };
    for (const auto& c : refused) {
        const auto parsed = Parse(c.Args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.Message;
        EXPECT_EQ(std::get<UsageError>(parsed).Message, c.Message);
    }
}

// The usage text lists the long form's columns as the column table names them, in its order.
TEST(CommandLine, UsageListsTheLongFormsColumns) {
    const std::string usage = Usage_text();
    // The inner search finds where --long is described and the outer one starts from there, so an
    // earlier "in the columns" is passed over. If --long is missing, the inner result is npos, the
    // outer search then finds nothing either, and the one check below covers both.
    std::size_t at = usage.find("in the columns\n", usage.find("--long"));
    ASSERT_NE(at, std::string::npos);
    for (const std::string& name : Long_column_names({"..."})) {
        // Each search starts where the last name ended, which is what enforces the order: a name
        // listed too early is not found again.
        at = usage.find(name, at);
        ASSERT_NE(at, std::string::npos) << name;
        // The name must stand between a space and a comma or line end, so that a name which is
        // part of a longer one is not taken for it. Reading one character back is within the text,
        // since the search began after the heading.
        EXPECT_TRUE(usage[at - 1] == ' ' &&
                    (usage[at + name.size()] == ',' || usage[at + name.size()] == '\n'))
            << name;
        at += name.size();
    }
}

// The input's encoding by any of its names, and the lines above the header; a wrong value is a
// usage error that lists what may be given.
TEST(CommandLine, EncodingAndSkip) {
    // Encoding names are accepted in either case, as "CP1252" and "Latin-1" show, and one encoding
    // may have several: "Latin-1" and "iso-8859-1" both give Latin1. Without --encoding the value
    // is Detect. The --skip rows include both ends of its range, 0 and 1000000.
    const struct {
        std::vector<const char*> Args;
        TextEncoding Encoding;
        std::uint64_t Skip;
    } accepted[] = {
        {{"in.csv"}, TextEncoding::Detect, 0},
        {{"--encoding", "windows-1252", "in.csv"}, TextEncoding::Windows1252, 0},
        {{"--encoding=CP1252"}, TextEncoding::Windows1252, 0},
        {{"--encoding", "Latin-1"}, TextEncoding::Latin1, 0},
        {{"--encoding", "iso-8859-1"}, TextEncoding::Latin1, 0},
        {{"--encoding", "UTF-8"}, TextEncoding::Utf8, 0},
        {{"--encoding", "utf-16"}, TextEncoding::Utf16, 0},
        {{"--encoding", "utf-16le"}, TextEncoding::Utf16Le, 0},
        {{"--encoding", "utf16be"}, TextEncoding::Utf16Be, 0},
        {{"--skip", "2", "in.csv"}, TextEncoding::Detect, 2},
        {{"--skip=0"}, TextEncoding::Detect, 0},
        {{"--skip", "1000000"}, TextEncoding::Detect, 1000000},
    };
    for (const auto& c : accepted) {
        const auto parsed = Parse(c.Args);
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
            << c.Args[0] << " " << std::get<UsageError>(parsed).Message;
        EXPECT_EQ(std::get<CommandLine>(parsed).Options.Encoding, c.Encoding) << c.Args[0];
        EXPECT_EQ(std::get<CommandLine>(parsed).Options.Skip, c.Skip) << c.Args[0];
    }
    // One message serves a negative number, trailing text and a number too large, so it is written
    // once. "-1" is read as the value of --skip and not as an unknown option, and 1000001 is the
    // first number past the limit.
    const std::string skipRange = "--skip needs a whole number of lines from 0 to 1000000";
    const struct {
        std::vector<const char*> Args;
        std::string Message;
    } refused[] = {
        {{"--encoding", "ascii"},
         "unknown encoding 'ascii' (use utf-8, windows-1252, latin-1, utf-16, utf-16le or "
         "utf-16be)"},
        {{"--encoding"}, "--encoding needs a value"},
        {{"--skip", "-1"}, skipRange},
        {{"--skip", "2x"}, skipRange},
        {{"--skip", "1000001"}, skipRange},
        {{"--skip"}, "--skip needs a value"},
    };
    for (const auto& c : refused) {
        const auto parsed = Parse(c.Args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.Message;
        EXPECT_EQ(std::get<UsageError>(parsed).Message, c.Message);
    }
}

TEST(CommandLine, UsageNamesTheContract) {
    const std::string usage = Usage_text();
    // rfind with position 0 can match only at the very start, so this asks that the text begins
    // with the line, not merely that it contains it.
    EXPECT_EQ(usage.rfind("Usage: norav-score [OPTIONS] [FILE]\n", 0), 0u);
    for (const char* word : {"--threads",
                             "--no-cache",
                             "--version",
                             "speed_info_retest",
                             "notes",
                             "--delimiter",
                             "--decimal-comma",
                             "--na",
                             "--na-only",
                             "--quiet",
                             "--bom",
                             "--output",
                             "xlsx",
                             "--safe-cells",
                             "--visit",
                             "--test-visit",
                             "--retest-visit",
                             "--report-id",
                             "--id",
                             "--carry",
                             "--long",
                             "--sheet",
                             "Examples:",
                             "--encoding",
                             "windows-1252",
                             "utf-16",
                             "UTF-8",
                             "--skip",
                             "sep=;"}) {
        // A missing word does not end the loop, so one run names all the words that are absent.
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

// The usage text describes the output columns as the column table gives them, no line wider
// than the rest of the text.
TEST(CommandLine, UsageDescribesTheOutputColumns) {
    const std::string usage = Usage_text();
    // The whole block must appear unchanged, with the same two-space argument that is passed here;
    // changing that argument in the usage text alone would fail this check.
    EXPECT_NE(usage.find(Output_columns_help("  ")), std::string::npos);
    std::size_t start = 0;
    // Each turn measures one line without its line feed: with start at 10 and the feed at 13 the
    // length is 3, and the next line starts at 14. The limit of 90 counts bytes, so a character
    // outside ASCII in the help would count more than once.
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 90u) << usage.substr(start, end - start);
    }
}

}  // namespace
}  // namespace norav::tests
