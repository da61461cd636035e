#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.hpp"
#include "batch/chunked_output.hpp"
#include "batch/diagnostic.hpp"
#include "batch/range_progress.hpp"
#include "batch/score_cache.hpp"

namespace norav {

// How the page reads a file, as the scorer's options read one: the lines above the header
// passed over (BatchOptions::Skip), the cell texts that mark a missing score, and the columns
// carried as data whatever their names (HeaderRules::Carry). The same for every range of a file;
// a table with a row per visit is only scored whole.
struct RangeReading {
    std::uint64_t Skip = 0;
    std::vector<std::string> MissingTexts = CellRules::Default_missing_texts();
    std::vector<std::string> Carry;
    // The column of the ids (empty: the one named id), a table with a row per visit as
    // BatchOptions has it, and the id at the head of each report's notes.
    std::string IdColumn;
    std::string VisitColumn;
    std::string TestVisit;
    std::vector<std::string> RetestVisits;
    bool ReportId = false;
};

// The options a reading sets.
void Apply_reading(const RangeReading& reading, BatchOptions& options);

// One of the page's runs of the batch scorer, on this one thread.
struct RangeRun {
    OutputFormat Format = OutputFormat::Csv;
    bool SafeCells = false;
    // When the text is a file's header followed by a range of its records (Split_at_records),
    // the line the range begins on; 0 for a whole file.
    std::uint64_t FirstLine = 0;
    // The output's first bytes left out: the header a later range shares with the first.
    std::uint64_t SkipBytes = 0;
    // How the page words the remedies its messages offer.
    RemedyWording Words = {};
    RangeReading Reading = {};
    bool Long = false;  // the CSV format's long form
};

// The batch scorer on UTF-8 CSV text (the page's decoded file, or its header and one range of
// records), through the same stream path as the native scorer's, with compute for the
// statistics. The output goes to onChunk in pieces (ChunkedOutput); messages, rejected rows,
// the numerical routines' warnings and progress to progress. Returns the exit status.
int Score_range(std::string_view text, const RangeRun& run, const MeasureComputer& compute,
                RangeProgress& progress, const ChunkedOutput::ChunkSink& onChunk);
// The same on text read from in as the scorer goes, inputBytes long: a range need not be held
// whole.
int Score_range(std::istream& in, std::uint64_t inputBytes, const RangeRun& run,
                const MeasureComputer& compute, RangeProgress& progress,
                const ChunkedOutput::ChunkSink& onChunk);

}  // namespace norav
