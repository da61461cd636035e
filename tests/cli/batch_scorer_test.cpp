/*
 * Runs whole batches through BatchScorer in memory and checks exit status, output and error text.
 * Run_scorer joins string streams, a Progress and a CountingComputer to the scorer and returns the
 * three results as an Outcome. The computer's counts show which results the scorer asked for,
 * which is how the cache and the handling of missing scores are tested. Many expected messages
 * contain line numbers and column names taken from the input, so editing an input row can change
 * what a later check must expect.
 */
#include "cli/batch_scorer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>

namespace norav::tests {
namespace {

// Stands in for the statistics and counts how often each triple is asked for.
class CountingComputer {
  public:
    TChangeResult operator()(int k, double test, double retest) {
        // With two threads the scorer may call this from both at once, and an unguarded map insert
        // would be a data race.
        std::lock_guard lock(mutex_);
        ++calls_[{k, test, retest}];
        TChangeResult r;
        // Measure, test and retest carry different weights, so mixing them up changes the number.
        // Measure 4 with 10 and 12 gives 50 + 4 + 0.1 - 0.012 = 54.088; with the scores swapped it
        // would be 54.11.
        r.Tscore = 50 + k + test / 100 - retest / 1000;
        r.PercentLower = 50;
        return r;
    }
    // Counts repeated requests as well, so it equals Distinct() only when no triple was asked for
    // twice.
    int Total() {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [triple, count] : calls_) total += count;
        return total;
    }
    std::size_t Distinct() {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }

  private:
    // Guards calls_, and each method takes it before touching the map.
    std::mutex mutex_;
    // Keyed by measure, test and retest; a new key starts at 0, so its first request makes it 1.
    std::map<std::tuple<int, double, double>, int> calls_;
};

struct Outcome {
    int Status;
    std::string Out;
    std::string Err;
};

// Delimiter and DecimalComma keep their defaults here; a test that needs others sets them on the
// result.
BatchOptions Options(OutputFormat format, int threads, bool cache) {
    BatchOptions options;
    options.Format = format;
    options.Threads = threads;
    options.UseCache = cache;
    return options;
}

// The counter comes by reference so that the caller can read its counts after the run.
Outcome Run_scorer(const std::string& input, BatchOptions options, CountingComputer& counter) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    // Run gets no error stream of its own, so its messages reach err through this object. Anything
    // else written there would break the exact comparisons of Err.
    Progress progress(err, false, 0);
    // The lambda refers to the caller's counter, since an object holding a mutex cannot be copied
    // into the scorer.
    BatchScorer scorer(options,
                       [&](int k, double test, double retest) { return counter(k, test, retest); });
    const int status = scorer.Run(in, out, progress);
    return {status, out.str(), err.str()};
}

// 2000 rows in which three pairs of story scores repeat, with a blank line and a bad row.
std::string Repeating_input() {
    std::string input = "id,story_immediate_test,story_immediate_retest,speed_info_test\n";
    for (int row = 1; row <= 2000; ++row) {
        // Both scores use the same row % 3, which gives three pairs and not nine: row 1 has 21 and
        // 31, row 2 has 22 and 32, row 3 has 20 and 30. Odd rows also carry a speed score of 76.
        input += "R" + std::to_string(row) + "," + std::to_string(20 + row % 3) + "," +
                 std::to_string(30 + row % 3) + "," + (row % 2 == 0 ? "" : "76") + "\n";
        if (row == 700) input += "\n";
        // The sign after the digit makes "5-" no number, so this row is rejected.
        if (row == 1000) input += "bad,5-,1,2\n";
    }
    return input;
}

TEST(BatchScorer, EachDistinctTripleComputedOncePerRun) {
    const std::string input = Repeating_input();
    CountingComputer counter;
    const Outcome cached = Run_scorer(input, Options(OutputFormat::Csv, 2, true), counter);
    EXPECT_EQ(cached.Status, ExitSomeRejected);
    // Three distinct story pairs; speed_info has no retest column, so it is missing and never
    // computed.
    EXPECT_EQ(counter.Distinct(), 3u);
    // Holds with two threads only if a triple that one thread is still computing is not computed
    // again by the other.
    EXPECT_EQ(counter.Total(), 3);

    CountingComputer uncached;
    const Outcome fresh = Run_scorer(input, Options(OutputFormat::Csv, 1, false), uncached);
    // One request for each good row. The bad row asks for nothing, because its test score is
    // refused before any computing.
    EXPECT_EQ(uncached.Total(), 2000);
    EXPECT_EQ(fresh.Out, cached.Out);
    // 1 header, 2000 good rows and the bad row make 2002; the blank input line leaves no output
    // line.
    EXPECT_EQ(std::count(cached.Out.begin(), cached.Out.end(), '\n'), 2002);  // header, rows
    EXPECT_NE(cached.Out.find("\nbad,error,story_immediate_test: INPUT ERROR / "),
              std::string::npos);
}

TEST(BatchScorer, SameTextWithOneOrTwoThreadsAndWithoutCache) {
    const std::string input = Repeating_input();
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
        CountingComputer a, b, c;
        const Outcome one = Run_scorer(input, Options(format, 1, true), a);
        const Outcome two = Run_scorer(input, Options(format, 2, true), b);
        const Outcome plain = Run_scorer(input, Options(format, 2, false), c);
        // Two threads may finish rows in any order, so equal text means the output keeps the order
        // of the input.
        EXPECT_EQ(one.Out, two.Out);
        EXPECT_EQ(one.Out, plain.Out);
        // The report format tells of the bad row on the error stream, so that text must not depend
        // on threads or cache either.
        EXPECT_EQ(one.Err, two.Err);
        EXPECT_EQ(one.Err, plain.Err);
    }
}

TEST(BatchScorer, StructuralFaultsRejectTheRowOnly) {
    CountingComputer counter;
    const Outcome outcome = Run_scorer(
        "id,story_delayed_test,story_delayed_retest\n"
        "a,10,12\n"
        "b,10\n"           // too few fields
        "c,10,12,extra\n"  // too many
        "\"d\"x,10,12\n"   // text after a closing quote
        "e,10,12\n",
        Options(OutputFormat::Report, 2, true), counter);
    EXPECT_EQ(outcome.Status, ExitSomeRejected);
    EXPECT_EQ(outcome.Err,
              "norav-score: line 3, id b, the row has 2 fields but the header has 3\n"
              "norav-score: line 4, id c, the row has 4 fields but the header has 3\n"
              "norav-score: line 5, id dx, malformed CSV: text after the closing quote of a "
              "field\n");
    // Two equal reports, the rule line only before the second.
    const std::string rule = std::string(101, '-') + "\n";
    // Rows a and e have equal scores. Cutting the output at the rule line must leave two equal
    // halves, which also fails if a rule stood before the first report or if the id were printed.
    const std::size_t at = outcome.Out.find(rule);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(outcome.Out.substr(0, at), outcome.Out.substr(at + rule.size()));
}

TEST(BatchScorer, BadHeaderWritesNothing) {
    const struct {
        std::string Input;
        std::string Message;
    } cases[] = {
        {"", "norav-score: the input is empty: it has no header row\n"},
        {"\n1,2\n", "norav-score: the header row is empty\n"},
        {"id,story_delayd_test\n1,2\n",
         "norav-score: unknown score column \"story_delayd_test\" in the header (the closest "
         "known column is \"story_delayed_test\")\n"},
        {"id,notes,id\n", "norav-score: repeated column \"id\" in the header\n"},
        {"\"id\nnotes\n", "norav-score: malformed header: a quoted field is not closed\n"},
    };
    // A blank first line counts as an empty header, although blank lines between data rows are
    // skipped. In the last case the open quote swallows everything up to the end of the input.
    for (const auto& c : cases) {
        for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
            CountingComputer counter;
            const Outcome outcome = Run_scorer(c.Input, Options(format, 2, true), counter);
            EXPECT_EQ(outcome.Status, ExitFailure);
            // Not even the CSV header may appear, so the input header has to be accepted before
            // anything is written.
            EXPECT_EQ(outcome.Out, "");
            EXPECT_EQ(outcome.Err, c.Message);
        }
    }
}

TEST(BatchScorer, HeaderOnlyGivesHeaderOnly) {
    CountingComputer counter;
    // A header with no score column is valid, and with no rows nothing can be rejected. CSV still
    // writes its own header line, the report format writes nothing.
    const Outcome csv = Run_scorer("id\r\n", Options(OutputFormat::Csv, 1, true), counter);
    EXPECT_EQ(csv.Status, ExitAllAccepted);
    EXPECT_EQ(std::count(csv.Out.begin(), csv.Out.end(), '\n'), 1);
    const Outcome report = Run_scorer("id\r\n", Options(OutputFormat::Report, 1, true), counter);
    EXPECT_EQ(report.Status, ExitAllAccepted);
    EXPECT_EQ(report.Out, "");
}

// A rejected row names the line where its record starts (notes with line breaks in between),
// its id and the cell that failed, test or retest, in the header's spelling.
TEST(BatchScorer, RejectionsPointAtLineIdAndColumn) {
    // Mixed case on purpose: column names are recognised whatever their case, and the messages
    // repeat them as written here.
    const std::string header = "ID,Notes,Story_Delayed_Test,story_delayed_retest\r\n";
    const struct {
        std::string Rows;
        std::string Err;      // report format
        // Each \r of a field message becomes " / ", so the double break before "Enter numeric data
        // only." shows as " /  / ".
        std::string Message;  // the csv message cell
    } cases[] = {
        {"a,,61,12\r\n",
         "norav-score: line 2, id a, Story_Delayed_Test: INPUT ERROR / (  Story Delayed Recall raw "
         "score :  61.000  ) / The valid range for NORAV Story scores is 0 to 60  \n",
         "Story_Delayed_Test: INPUT ERROR / (  Story Delayed Recall raw score :  61.000  ) / The "
         "valid range for NORAV Story scores is 0 to 60  "},
        {"a,\"two\r\nlines\",10,12\r\nb,,10,x\r\n",
         "norav-score: line 4, id b, story_delayed_retest: INPUT ERROR / (  Story Delayed Recall "
         "raw score :  x  ) /  / Enter numeric data only.\n",
         "story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw score :  x  ) /  / Enter "
         "numeric data only."},
        {"\r\n,,10,x\r\n",
         "norav-score: line 3, story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw "
         "score :  x  ) /  / Enter numeric data only.\n",
         "story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw score :  x  ) /  / Enter "
         "numeric data only."},
    };
    for (const auto& c : cases) {
        CountingComputer counter;
        const Outcome report =
            Run_scorer(header + c.Rows, Options(OutputFormat::Report, 1, true), counter);
        EXPECT_EQ(report.Status, ExitSomeRejected);
        EXPECT_EQ(report.Err, c.Err);
        const Outcome csv =
            Run_scorer(header + c.Rows, Options(OutputFormat::Csv, 1, true), counter);
        // In CSV a rejected row is told in its message cell, and the error stream stays empty.
        EXPECT_EQ(csv.Err, "");
        // The text can be searched for unquoted because these messages contain no comma.
        EXPECT_NE(csv.Out.find(",error," + c.Message + ","), std::string::npos) << csv.Out;
    }
}

// The cells of one output row, the header's names as keys.
std::map<std::string, std::string> Row_cells(const std::string& csv, std::size_t row) {
    // Splits at every comma and knows nothing of quotes, so it suits only output whose cells need
    // no quoting.
    std::istringstream in(csv);
    std::string line;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, ',')) cells.push_back(cell);
        // getline yields no cell after a trailing comma: "a,b," gives only a and b, so the empty
        // third cell is added by hand.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    std::map<std::string, std::string> named;
    // Happens when the header was refused and nothing was written; the caller then expects no
    // cells.
    if (row >= rows.size()) return named;
    for (std::size_t i = 0; i < rows[0].size() && i < rows[row].size(); ++i) {
        named[rows[0][i]] = rows[row][i];
    }
    // Counts the cells of the row itself, since repeated header names would fall together in the
    // map and hide a wrong width.
    named["#cells"] = std::to_string(rows[row].size());
    return named;
}

// Columns of the data set come through after id, named once on standard error; a measure with
// one score keeps it; missing value texts and decimal commas read as the options say.
TEST(BatchScorer, CarriedColumnsEnteredScoresAndCellRules) {
    const struct {
        std::string Input;
        // With '\0' the scorer finds the delimiter itself, as the semicolon and tab inputs show;
        // ',' forces a split at commas.
        char Delimiter;
        // The two tab cases differ only in this: "20,5" reads as 20.5 when it is true and is an
        // error when it is false. The semicolon case reads "20,5" as 20.5 even with false.
        bool DecimalComma;
        std::string Err;
        // Only the names listed are checked, so a case may leave out cells it does not care about.
        std::map<std::string, std::string> Cells;  // of the first data row
    } cases[] = {
        {"id,age,site,story_delayed_test,story_delayed_retest\nP1,40,north,20,\n",
         '\0',
         false,
         "norav-score: carried through unchanged: \"age\", \"site\"\n",
         {{"id", "P1"},
          {"age", "40"},
          {"site", "north"},
          {"status", "ok"},
          {"story_delayed_test", "20"},
          {"story_delayed_retest", ""},
          {"story_delayed_t_score", ""}}},
        {"story_delayed_retest,story_delayed_test\n21,NA\n",
         '\0',
         false,
         "",
         {{"status", "ok"}, {"story_delayed_test", ""}, {"story_delayed_retest", "21"}}},
        {"story_delayed_test;story_delayed_retest\n20,5;n/a\n",
         '\0',
         false,
         "",
         {{"status", "ok"}, {"story_delayed_test", "20.5"}}},
        {"story_delayed_test\tstory_delayed_retest\n20,5\t\n",
         '\0',
         true,
         "",
         {{"status", "ok"}, {"story_delayed_test", "20.5"}}},
        {"story_delayed_test\tstory_delayed_retest\n20,5\t\n",
         '\0',
         false,
         "",
         {{"status", "error"}}},
        // Split at commas, the header is one name that looks like a misspelt score column.
        {"story_delayed_test;story_delayed_retest\n20;22\n",
         ',',
         false,
         "norav-score: unknown score column \"story_delayed_test;story_delayed_retest\" in the "
         "header (the closest known column is \"story_delayed_retest\")\n",
         {}},
        {"\"\",\"id\",\"story_delayed_test\"\n\"1\",\"P\",7\n",
         '\0',
         false,
         "norav-score: carried through unchanged: \"\"\n",
         {{"", "1"}, {"id", "P"}, {"story_delayed_test", "7"}, {"#cells", "60"}}},
    };
    for (const auto& c : cases) {
        BatchOptions options = Options(OutputFormat::Csv, 1, true);
        options.Delimiter = c.Delimiter;
        options.DecimalComma = c.DecimalComma;
        CountingComputer counter;
        const Outcome outcome = Run_scorer(c.Input, options, counter);
        EXPECT_EQ(outcome.Err, c.Err) << c.Input;
        // Row 0 is the output's header, so row 1 is the first data row.
        const auto cells = Row_cells(outcome.Out, 1);
        for (const auto& [name, value] : c.Cells) {
            const auto at = cells.find(name);
            // Tells an absent column from an empty cell, and has to stop the test before the
            // iterator is used.
            ASSERT_NE(at, cells.end()) << name << " in " << c.Input;
            EXPECT_EQ(at->second, value) << name << " in " << c.Input;
        }
        EXPECT_EQ(counter.Total(), 0);  // no measure had both scores
    }
}

}  // namespace
}  // namespace norav::tests
