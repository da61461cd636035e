#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/diagnostic.hpp"
#include "batch/input_columns.hpp"
#include "tables/text_decoder.hpp"

namespace norav {

enum class OutputFormat { Csv, Report, Xlsx };

// The most threads a run computes with.
inline constexpr int MaxThreads = 64;
// The most lines (a sheet's rows) a run skips above the header.
inline constexpr std::uint64_t MaxSkip = 1'000'000;

struct BatchOptions {
    OutputFormat Format = OutputFormat::Csv;
    // Threads computing rows; reading and writing have one each. 0: everything in turn on the
    // calling thread, where there are no threads (the browser).
    int Threads = 1;
    bool UseCache = true;   // compute each distinct (measure, test, retest) once
    char Delimiter = '\0';  // ',', ';' or '\t'; '\0' takes it from the header line
    TextEncoding Encoding = TextEncoding::Detect;  // of a CSV input
    std::uint64_t Skip = 0;     // lines (a sheet's rows) above the header, passed over
    bool DecimalComma = false;  // also without ';' between cells
    std::vector<std::string> MissingTexts = CellRules::Default_missing_texts();
    HeaderRules Columns;  // the id column and the columns carried, by name
    // A table with a row per visit (visit_pairing.hpp): the column naming each row's visit, the
    // visit giving the test scores, and those giving retest scores (none: every other visit).
    // An empty VisitColumn: a row per person.
    std::string VisitColumn;
    std::string TestVisit;
    std::vector<std::string> RetestVisits;
    // The report's notes start with the row's id ("Id: P1"), so that a report block tells whose
    // it is.
    bool ReportId = false;
    // How the front end words the remedies its messages offer (diagnostic.hpp); empty: none.
    RemedyWording Words;
    bool Bom = false;        // a byte-order mark before the CSV output
    bool SafeCells = false;  // CSV text cells that a spreadsheet would take for a formula get a '
    bool Long = false;       // the CSV format's long form: a line per row and measure
    std::string OutputFile;  // the file the xlsx format writes its workbook to
    std::string OutputName;  // what messages call that file, when not its own name
    std::uint64_t InputBytes = 0;  // the input's size when known (a regular file), else 0
    // The path of a CSV input that is a regular file, which the workers may then read in
    // pieces; empty otherwise.
    std::string InputPath;
    // When the input is the header followed by a range of a longer file's records (the page
    // splits a file between its workers): the line the range begins on, for the rows' messages.
    // 0: the input is the whole file.
    std::uint64_t RangeFirstLine = 0;
};

}  // namespace norav
