#include "batch/range_scoring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_scorer.hpp"
#include "batch/chunked_output.hpp"
#include "batch/id_tally.hpp"
#include "batch/range_split.hpp"
#include "batch/shared_computations.hpp"
#include "range_texts.hpp"
#include "scoring/report.hpp"

namespace norav::tests {
namespace {

// The statistics, computed once for every test here.
SharedComputations& Computations() {
    static SharedComputations computations;
    return computations;
}

struct Scored {
    int Status = -1;
    std::string Output;
    std::vector<std::string> Lines;
    std::vector<ListedRejection> Listed;
    std::string RejectedCsv;
    std::uint64_t Rows = 0;
};

Scored Score(std::string_view text, const RangeRun& options) {
    Scored run;
    RangeProgress progress;
    run.Status = Score_range(text, options, Computations().Computer(), progress,
                             [&run](std::string_view piece) { run.Output += piece; });
    run.Lines = progress.Lines();
    run.Listed = progress.Listed();
    run.RejectedCsv = progress.Rejected_csv();
    run.Rows = progress.Rows();
    return run;
}

// The file scored as the page scores it split: the header alone, whose output a later range
// leaves out, then each range after the header's bytes; the outputs joined, in a report with
// the viewer's rule between two reports.
Scored Score_split(const std::string& text, OutputFormat format, int parts,
                   const RangeReading& reading = {}) {
    const RangeSplit split = Split_at_records(text, parts, reading.Skip);
    const std::string_view header = std::string_view(text).substr(0, split.HeaderEnd);
    Scored joined = Score(header, {format, false, 0, 0, {}, reading});
    const std::uint64_t skip = joined.Output.size();
    for (const RecordRange& range : split.Ranges) {
        const std::string input =
            std::string(header) + text.substr(range.Start, range.End - range.Start);
        const Scored part = Score(input, {format, false, range.Line, skip, {}, reading});
        joined.Status =
            part.Status == ExitFailure ? ExitFailure : std::max(joined.Status, part.Status);
        if (!part.Output.empty() && !joined.Output.empty() && format == OutputFormat::Report) {
            joined.Output += Report_separator() + "\n";
        }
        joined.Output += part.Output;
        joined.Listed.insert(joined.Listed.end(), part.Listed.begin(), part.Listed.end());
        joined.RejectedCsv += part.RejectedCsv;
        joined.Rows += part.Rows;
    }
    return joined;
}

TEST(RangeScoring, RangesJoinedGiveTheWholeFilesOutput) {
    for (const RangeText& c : Range_texts()) {
        for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
            const Scored whole = Score(c.Text, {format, false, 0, 0});
            for (const int parts : {2, 3, 7}) {
                SCOPED_TRACE(std::string(c.Name) + (format == OutputFormat::Csv ? ", csv" : "") +
                             ", parts " + std::to_string(parts));
                const Scored split = Score_split(c.Text, format, parts);
                EXPECT_EQ(split.Status, whole.Status);
                EXPECT_EQ(split.Output, whole.Output);
                // Rejected rows keep the file's line numbers.
                EXPECT_EQ(split.Listed, whole.Listed);
                EXPECT_EQ(split.RejectedCsv, whole.RejectedCsv);
                EXPECT_EQ(split.Rows, whole.Rows);
            }
        }
    }
}

// The page's controls of how a file is read (title lines skipped, missing-value codes, a column
// kept as data whatever its name) give, whole or split, what the scorer gives with those options;
// without them the file is not scored.
TEST(RangeScoring, AReadingGivesWhatTheScorersOptionsGive) {
    std::string text =
        "Retest study\r\nsecond title line\r\n"
        "id,story_immediate_tests,story_immediate_test,story_immediate_retest\r\n";
    for (int i = 1; i <= 40; ++i) {
        // Row 33 is rejected: its line must be the file's.
        const std::string retest = i % 5 == 0   ? "."
                                   : i % 7 == 0 ? "not done"
                                   : i == 33    ? "99"
                                                : std::to_string(i);
        text += "P" + std::to_string(i) + "," + std::to_string(i + 1) + "," +
                std::to_string(i % 60) + "," + retest + "\r\n";
    }
    RangeReading reading;
    reading.Skip = 2;
    reading.MissingTexts.insert(reading.MissingTexts.end(), {".", "not done"});
    reading.Carry = {"story_immediate_tests"};
    BatchOptions options;
    options.Threads = 0;
    options.Encoding = TextEncoding::Utf8;
    Apply_reading(reading, options);
    EXPECT_EQ(options.Skip, 2u);
    EXPECT_EQ(options.Columns.Carry, reading.Carry);
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
        options.Format = format;
        std::istringstream in(text);
        std::ostringstream out;
        RangeProgress progress;
        EXPECT_EQ(BatchScorer(options, Computations().Computer()).Run(in, out, progress),
                  ExitSomeRejected);
        ASSERT_EQ(progress.Listed().size(), 1u);
        EXPECT_EQ(progress.Listed()[0].Line, 36u);
        EXPECT_EQ(Score(text, {format, false, 0, 0, {}, reading}).Output, out.str());
        for (const int parts : {2, 5}) {
            const Scored split = Score_split(text, format, parts, reading);
            EXPECT_EQ(split.Status, ExitSomeRejected) << parts;
            EXPECT_EQ(split.Output, out.str()) << parts;
            EXPECT_EQ(split.Listed, progress.Listed()) << parts;
            EXPECT_EQ(split.Rows, 40u);
        }
        EXPECT_EQ(Score(text, {format, false, 0, 0}).Status, ExitFailure);
    }
    // What the surveys find is what the whole run needs.
    EXPECT_FALSE(Survey_computations(text, 0, reading).empty());
    EXPECT_TRUE(Survey_computations(text, 0).empty());
}

TEST(RangeScoring, AWholeFilesRun) {
    const std::string text = Range_rows(9);
    std::vector<bool> done;
    RangeProgress progress([&done](const ProgressValue&, bool last) { done.push_back(last); });
    std::string output;
    const int status =
        Score_range(text, {OutputFormat::Csv, false, 0, 0}, Computations().Computer(), progress,
                    [&output](std::string_view piece) { output += piece; });
    EXPECT_EQ(status, ExitSomeRejected);
    EXPECT_EQ(progress.Rows(), 9u);
    // Row 4 is rejected, on line 5; the list and its file say so, the messages do not again.
    ASSERT_EQ(progress.Listed().size(), 1u);
    EXPECT_EQ(progress.Listed()[0].Line, 5u);
    EXPECT_EQ(progress.Listed()[0].Id, "P4");
    EXPECT_EQ(progress.Listed()[0].Column, std::string(Measure_key(1)) + "_test");
    EXPECT_TRUE(progress.Rejected_csv().starts_with("5,P4," + progress.Listed()[0].Column + ","));
    EXPECT_TRUE(progress.Lines().empty());
    // The last progress value, and that one alone, closes the run.
    ASSERT_FALSE(done.empty());
    EXPECT_TRUE(done.back());
    EXPECT_EQ(std::count(done.begin(), done.end(), true), 1);
    // The header and nine rows, row 5's notes over two lines.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 11);
}

TEST(RangeScoring, ABadHeaderIsSaidWithoutTheProgramsName) {
    RangeProgress progress;
    std::string output;
    const int status =
        Score_range("id,story_imediate_test\n1,2\n", {}, Computations().Computer(), progress,
                    [&output](std::string_view piece) { output += piece; });
    EXPECT_EQ(status, ExitFailure);
    EXPECT_TRUE(output.empty());
    ASSERT_FALSE(progress.Lines().empty());
    EXPECT_NE(progress.Lines()[0].find("story_imediate_test"), std::string::npos);
    // The batch library words no program's name; the command line adds its own.
    for (const std::string& line : progress.Lines()) {
        EXPECT_FALSE(line.starts_with("norav-score")) << line;
    }
}

// The page tallies a split file's ids from what each range's run counted: the same ids repeated,
// in the same order, and the same rows without an id as one run on the whole file tells.
TEST(RangeScoring, TheRangesIdsTallyAsTheWholeFilesRun) {
    std::string text = Range_header();
    for (int i = 1; i <= 300; ++i) {
        // Ids again within a range (i - 1) and across ranges (i - 250), empty ones, and a
        // rejected row's repeated id, which counts too.
        const int id = i % 40 == 0 ? 0 : i % 37 == 0 ? i - 1 : i > 280 ? i - 250 : i;
        std::string row = Range_row(i);
        row.replace(0, row.find(','), id == 0 ? std::string(" ") : "P" + std::to_string(id));
        text += row;
    }
    RangeProgress whole;
    Score_range(text, {OutputFormat::Csv, false, 0, 0}, Computations().Computer(), whole,
                [](std::string_view) {});
    ASSERT_GT(whole.Ids_repeated(), IdTally::Named);
    EXPECT_EQ(whole.Ids_empty(), 7u);
    EXPECT_TRUE(whole.Counted_ids().empty());  // kept for a range alone
    for (const int parts : {1, 2, 3, 7}) {
        SCOPED_TRACE(parts);
        const RangeSplit split = Split_at_records(text, parts, 0);
        const std::string header = text.substr(0, split.HeaderEnd);
        std::vector<std::string> counted;
        for (const RecordRange& range : split.Ranges) {
            RangeProgress progress;
            progress.Keep_ids(true);
            Score_range(header + text.substr(range.Start, range.End - range.Start),
                        {OutputFormat::Csv, false, range.Line, 0}, Computations().Computer(),
                        progress, [](std::string_view) {});
            counted.push_back(progress.Counted_ids());
        }
        const IdTally tally = Tally_of_ranges({counted.begin(), counted.end()});
        EXPECT_EQ(tally.Repeated(), whole.Ids_repeated());
        EXPECT_EQ(tally.First_repeated(), whole.First_repeated());
        EXPECT_EQ(tally.Empty(), whole.Ids_empty());
    }
    EXPECT_THROW(Tally_of_ranges({std::string_view("\x05P1")}), std::invalid_argument);
}

// A file in the long form, or paired by visit, is scored whole: a range of it is refused.
TEST(RangeScoring, TheLongFormAndVisitsAreReadFromTheWholeFile) {
    const std::string longForm =
        "id,measure,test,retest\nP1,story_immediate,30,35\nP1,speed_info,50,55\n";
    RangeProgress whole;
    std::string output;
    EXPECT_EQ(Score_range(longForm, {OutputFormat::Csv, false, 0, 0}, Computations().Computer(),
                          whole, [&output](std::string_view piece) { output += piece; }),
              ExitAllAccepted);
    EXPECT_TRUE(whole.Long_form());
    EXPECT_TRUE(output.starts_with("id,notes,measure,test,retest,"));
    RangeProgress range;
    EXPECT_EQ(Score_range(longForm, {OutputFormat::Csv, false, 2, 0}, Computations().Computer(),
                          range, [](std::string_view) {}),
              ExitFailure);
    RangeReading visits;
    visits.IdColumn = "record_id";
    visits.VisitColumn = "event";
    visits.TestVisit = "base";
    visits.RetestVisits = {"one"};
    visits.ReportId = true;
    BatchOptions options;
    Apply_reading(visits, options);
    EXPECT_EQ(options.Columns.IdColumn, "record_id");
    EXPECT_EQ(options.VisitColumn, "event");
    EXPECT_EQ(options.TestVisit, "base");
    EXPECT_EQ(options.RetestVisits, visits.RetestVisits);
    EXPECT_TRUE(options.ReportId);
    const std::string table = "record_id,event,story_immediate\nP1,base,30\nP1,one,35\nP2,one,31\n";
    RangeProgress paired;
    output.clear();
    EXPECT_EQ(Score_range(table, {OutputFormat::Report, false, 0, 0, {}, visits},
                          Computations().Computer(), paired,
                          [&output](std::string_view piece) { output += piece; }),
              ExitSomeRejected);
    EXPECT_NE(output.find("Id: P1"), std::string::npos);
    EXPECT_EQ(paired.Rejected_count(), 1u);
    EXPECT_EQ(Score_range(table, {OutputFormat::Csv, false, 2, 0, {}, visits},
                          Computations().Computer(), paired, [](std::string_view) {}),
              ExitFailure);
}

TEST(ChunkedOutput, PiecesOfAboutAChunkWithTheFirstBytesLeftOut) {
    std::vector<std::string> pieces;
    ChunkedOutput buffer([&pieces](std::string_view piece) { pieces.emplace_back(piece); }, 5);
    std::ostream out(&buffer);
    out << "ab" << 'c';  // all left out
    out << "defgh";      // "de" left out
    const std::string big(ChunkedOutput::ChunkBytes, 'x');
    out << big;
    out.flush();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], "fgh" + big);
    out << 'y';
    buffer.Flush();
    buffer.Flush();  // nothing more
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1], "y");
}

TEST(RangesProgressText, TheTimeLeftWaitsForASecondAndAShareOfTheFile) {
    const struct {
        std::uint64_t Rows, Done, Total;
        double Seconds, Rate;
        const char* Text;
    } cases[] = {
        {100, 10, 1000, 0.5, 100, "100 rows"},  // too soon
        {100, 40, 1000, 2, 20, "100 rows"},     // too little of the file
        {5000, 500, 1000, 2, 250, "5000 rows, 2500 rows/s, 0:02 left"},
        {5000, 500, 1000, 2, 0, "5000 rows"},  // no rate of late
        {5000, 500, 0, 2, 250, "5000 rows"},   // no size
        {5000, 1500, 1000, 2, 250, "5000 rows, 2500 rows/s, 0:00 left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ranges_progress_text(c.Rows, c.Done, c.Total, c.Seconds, c.Rate), c.Text);
    }
}

TEST(PhaseProgressText, EachPhaseSaysHowFarItIsAndItsTimeLeftOnceItCanTell) {
    const struct {
        PagePhase Phase;
        std::uint64_t Rows, Done, Total;
        double Seconds, Rate;
        const char* Text;
    } cases[] = {
        {PagePhase::Reading, 0, 3 << 20, 500 << 20, 0.5, 6 << 20, "3.0 of 500.0 MB read"},
        {PagePhase::Reading, 0, 100 << 20, 500 << 20, 2, 50 << 20,
         "100.0 of 500.0 MB read, 0:08 left"},
        {PagePhase::Reading, 0, 52429, 1 << 20, 0.1, 1, "0.1 of 1.0 MB read"},
        {PagePhase::Surveying, 1, 10, 1000, 0.2, 50, "finding the distinct entries, 1 row read"},
        {PagePhase::Surveying, 4000, 400, 1000, 2, 200,
         "finding the distinct entries, 4000 rows read, 0:03 left"},
        {PagePhase::Computing, 0, 120, 5300, 3, 40, "120 of 5300 distinct entries computed"},
        {PagePhase::Computing, 0, 1300, 5300, 30, 40,
         "1300 of 5300 distinct entries computed, 1:40 left"},
        {PagePhase::Computing, 0, 1300, 5300, 30, 0, "1300 of 5300 distinct entries computed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Phase_progress_text(c.Phase, c.Rows, c.Done, c.Total, c.Seconds, c.Rate), c.Text);
    }
}

}  // namespace
}  // namespace norav::tests
