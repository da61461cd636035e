#pragma once

#include <span>
#include <string>
#include <variant>

#include "batch/batch_scorer.hpp"

namespace norav {

// What the command line asks for.
struct CommandLine {
    BatchOptions Options;
    std::string File;    // "-" for standard input
    std::string Output;  // empty for standard output; the workbook's file for xlsx
    std::string Sheet;   // a workbook's sheet, by name or number; empty: found by its header
    bool Help = false;
    bool Version = false;
    bool SelfTest = false;
    bool Quiet = false;  // standard error keeps errors and warnings only
};

// A command line that cannot be followed; the message says why.
struct UsageError {
    std::string Message;
};

// Parses the arguments after the program name. defaultThreads is used unless --threads is given.
std::variant<CommandLine, UsageError> Parse_command_line(std::span<const char* const> args,
                                                         int defaultThreads);

// The text --help prints.
std::string Usage_text();

// The line --version prints: the program's name and version.
std::string Version_text();

}  // namespace norav
