// The batch scorer in process, output discarded: rows whose scores never repeat (every measure
// computed afresh), and the million rows of integer scores of make-batch-sample (mostly cache
// hits: reading, looking up and writing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>

#include "batch/batch_scorer.hpp"
#include "batch/progress.hpp"
#include "batch_sample.hpp"
#include "tables/csv_reader.hpp"
#include "tables/text_decoder.hpp"

namespace {

// With no put area set, characters written to the stream reach these two overrides, which drop
// them.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    // Claiming all n characters were taken keeps the stream good; a smaller count would make
    // ostream set badbit.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string Distinct_input(int rows) {
    // The fixed seed gives the same text on each run, so timings compare like with like.
    std::mt19937_64 random(11);
    std::string text = "id";
    for (int k = 1; k <= norav::MeasureCount; ++k) {
        text += "," + std::string(norav::Measure_key(k)) + "_test," +
                std::string(norav::Measure_key(k)) + "_retest";
    }
    text += "\n";
    for (int row = 1; row <= rows; ++row) {
        text += "D" + std::to_string(row);
        for (int k = 1; k <= norav::MeasureCount; ++k) {
            // Drawing whole tenths lets one decimal print each score exactly: a maximum of 80
            // gives 0 to 800, and 805 can't occur, so 80.0 is the top.
            std::uniform_int_distribution<int> tenths(
                0, static_cast<int>(norav::Measure(k).MaxScore * 10));
            char cells[64];
            std::snprintf(cells, sizeof cells, ",%.1f,%.1f", tenths(random) / 10.0,
                          tenths(random) / 10.0);
            text += cells;
        }
        text += "\n";
    }
    return text;
}

void Run_batch(benchmark::State& state, const std::string& input, int threads) {
    NullBuffer sink;
    std::ostream out(&sink);
    std::ostringstream messages;
    norav::BatchOptions options;
    options.Threads = threads;
    for (auto _ : state) {
        // A run consumes its stream, so each iteration needs a new one over the same text;
        // building it and the scorer is part of the time measured.
        std::istringstream in(input);
        norav::TerminalProgress progress(messages, false);
        norav::BatchScorer scorer(options);
        benchmark::DoNotOptimize(scorer.Run(in, out, progress));
    }
}

// Per row: 128 rows a run, each with seven new triples.
void BM_Batch_distinct_rows(benchmark::State& state) {
    // Static, because the library may call this function repeatedly, for each thread count and
    // while choosing iterations; the text is built once, before the timed loop.
    static const std::string input = Distinct_input(128);
    Run_batch(state, input, static_cast<int>(state.range(0)));
    // The factor must match the row count above for the rate to mean rows per second.
    state.SetItemsProcessed(state.iterations() * 128);
}
// The arguments are thread counts. Wall time is reported because CPU time of the main thread would
// miss work done on others.
BENCHMARK(BM_Batch_distinct_rows)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Batch_million_integer_rows(benchmark::State& state) {
    static const std::string input = [] {
        std::string text;
        norav::Write_batch_sample(1000000, [&](const std::string& line) {
            text += line;
            // The sink receives lines without their end, so it is added here.
            text += '\n';
        });
        return text;
    }();
    Run_batch(state, input, static_cast<int>(state.range(0)));
}
// One iteration is fixed, so each measurement is a single pass over the million rows.
BENCHMARK(BM_Batch_million_integer_rows)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Reading alone, no scoring: the records of 200,000 sample rows (some 10 MB) as UTF-8, checked
// where they lie, and as Windows-1252 and UTF-16LE, transcoded. The sample is ASCII, so the
// Windows-1252 bytes are the UTF-8 ones.
void BM_Read_records(benchmark::State& state) {
    static const std::string utf8 = [] {
        std::string text;
        norav::Write_batch_sample(200000, [&](const std::string& line) {
            text += line;
            text += '\n';
        });
        return text;
    }();
    static const std::string utf16 = [] {
        std::string text = "\xFF\xFE";
        for (const char c : utf8) {
            text.push_back(c);
            text.push_back('\0');
        }
        return text;
    }();
    const auto encoding = static_cast<norav::TextEncoding>(state.range(0));
    const std::string& input = encoding == norav::TextEncoding::Utf16Le ? utf16 : utf8;
    std::size_t records = 0;
    for (auto _ : state) {
        std::istringstream in(input);
        norav::CsvReader reader(in, norav::CsvReader::DetectDelimiter, encoding);
        norav::CsvRecord record;
        while (reader.Next(record)) ++records;
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Read_records)
    ->Arg(static_cast<int>(norav::TextEncoding::Utf8))
    ->Arg(static_cast<int>(norav::TextEncoding::Windows1252))
    ->Arg(static_cast<int>(norav::TextEncoding::Utf16Le))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
