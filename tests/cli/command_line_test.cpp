#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav::tests {
namespace {

std::variant<CommandLine, UsageError> Parse(std::vector<const char*> args) {
    return Parse_command_line(args, 2);
}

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

TEST(CommandLine, UsageErrors) {
    const struct {
        std::vector<const char*> Args;
        std::string Message;
    } cases[] = {
        {{"--format", "xml"}, "unknown format 'xml' (use report or csv)"},
        {{"--format"}, "--format needs a value"},
        {{"--threads", "0"}, "--threads needs a whole number from 1 to 64"},
        {{"--threads", "2x"}, "--threads needs a whole number from 1 to 64"},
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"a.csv", "b.csv"}, "only one input file may be given"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.Args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.Message;
        EXPECT_EQ(std::get<UsageError>(parsed).Message, c.Message);
    }
}

TEST(CommandLine, VersionIsAnOptionNotAFileName) {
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
    EXPECT_FALSE(std::get<CommandLine>(Parse({})).Version);
}

TEST(CommandLine, SelfTestIsAnOption) {
    const auto parsed = Parse({"--self-test"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    EXPECT_TRUE(std::get<CommandLine>(parsed).SelfTest);
    EXPECT_FALSE(std::get<CommandLine>(Parse({"in.csv"})).SelfTest);
    EXPECT_NE(Usage_text().find("--self-test"), std::string::npos);
}

TEST(CommandLine, UsageNamesTheContract) {
    const std::string usage = Usage_text();
    EXPECT_EQ(usage.rfind("Usage: norav-score [--format report|csv] [FILE]\n", 0), 0u);
    for (const char* word :
         {"--threads", "--no-cache", "--version", "speed_info_retest", "notes"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace norav::tests
