/*
 * Runs the batch scorer once over a text or stream, on the calling thread, and hands its output on
 * in chunks. The string overload only wraps its text in a stream; the other builds the options
 * from the RangeRun, runs the scorer, and then passes on the collected warnings and flushes the
 * output.
 */
#include "batch/range_scoring.hpp"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_scorer.hpp"
#include "batch/text_view_buffer.hpp"
#include "numeric/warning_sink.hpp"

namespace norav {

// Overwrites these fields whole, whatever options held before, and leaves the others alone.
void Apply_reading(const RangeReading& reading, BatchOptions& options) {
    options.Skip = reading.Skip;
    options.MissingTexts = reading.MissingTexts;
    options.Columns.Carry = reading.Carry;
    options.Columns.IdColumn = reading.IdColumn;
    options.VisitColumn = reading.VisitColumn;
    options.TestVisit = reading.TestVisit;
    options.RetestVisits = reading.RetestVisits;
    options.ReportId = reading.ReportId;
}

int Score_range(std::string_view text, const RangeRun& run, const MeasureComputer& compute,
                RangeProgress& progress, const ChunkedOutput::ChunkSink& onChunk) {
    TextViewBuffer inBuffer(text);
    std::istream in(&inBuffer);
    return Score_range(in, text.size(), run, compute, progress, onChunk);
}

int Score_range(std::istream& in, std::uint64_t inputBytes, const RangeRun& run,
                const MeasureComputer& compute, RangeProgress& progress,
                const ChunkedOutput::ChunkSink& onChunk) {
    ChunkedOutput outBuffer(onChunk, run.SkipBytes);
    std::ostream out(&outBuffer);
    BatchOptions options;
    options.Format = run.Format;
    options.SafeCells = run.SafeCells;
    options.Long = run.Long;
    options.Threads = 0;  // one worker, one thread: read, score and write in turn
    options.Encoding = TextEncoding::Utf8;
    options.InputBytes = inputBytes;
    options.RangeFirstLine = run.FirstLine;
    options.Words = run.Words;
    Apply_reading(run.Reading, options);
    int status = ExitFailure;
    {
        // Declared before the handler, whose lambda refers to it, so that it outlives the handler.
        // Warnings reach progress only after Run returns, so they follow the lines the run itself
        // printed.
        std::vector<std::string> warnings;
        const ScopedWarningHandler handler(
            [&warnings](const std::string& message) { warnings.push_back(message); });
        status = BatchScorer(options, compute).Run(in, out, progress);
        for (const std::string& w : warnings) progress.Add_warning(w);
    }
    // Done whatever the status, so the output written before a reported failure is flushed too.
    out.flush();
    outBuffer.Flush();
    return status;
}

}  // namespace norav
