#include "batch/batch_scorer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ios>
#include <map>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "batch/csv_writer.hpp"
#include "support/failing_input.hpp"

namespace norav::tests {
namespace {

// The program's name that the command line's terminal puts before each line.
const std::string Program = "norav-score: ";

// Words that show a remedy's data where a front end's words go.
std::string Shown(const Remedy& remedy) {
    switch (remedy.Kind) {
        case RemedyKind::None:
            break;
        case RemedyKind::Encoding:
            return " [encoding " + remedy.Value + "]";
        case RemedyKind::MissingCode:
            return " [missing-code " + remedy.Value + "]";
        case RemedyKind::SkipLines:
            return " [skip-lines " + remedy.Value + "]";
        case RemedyKind::SkipOrDelimiter:
            return " [skip-or-delimiter]";
        case RemedyKind::SkippedAll:
            return " [skipped-all " + remedy.Value + "]";
        case RemedyKind::KeepColumn:
            return " [keep-column " + remedy.Value + "]";
        case RemedyKind::OtherFormat:
            return " [other-format " + remedy.Value + "]";
    }
    return {};
}

// Stands in for the statistics and counts how often each triple is asked for.
class CountingComputer {
  public:
    TChangeResult operator()(int k, double test, double retest) {
        std::lock_guard lock(mutex_);
        ++calls_[{k, test, retest}];
        TChangeResult r;
        r.Tscore = 50 + k + test / 100 - retest / 1000;
        r.PercentLower = 50;
        return r;
    }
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
    std::mutex mutex_;
    std::map<std::tuple<int, double, double>, int> calls_;
};

struct Outcome {
    int Status;
    std::string Out;
    std::string Err;      // standard error before the summary
    std::string Summary;  // the summary line that closes a run that scored its rows
};

// Standard error as the terminal writes it, with the closing summary kept apart.
class SummaryApart : public Progress {
  public:
    explicit SummaryApart(std::ostream& err) : terminal_(err, false, false, Program) {}
    void Print_line(const std::string& line) override { terminal_.Print_line(line); }
    void Print_note(NoteKind kind, const std::string& line) override {
        if (kind == NoteKind::Summary) {
            Summary += Program + line + "\n";
        } else {
            terminal_.Print_note(kind, line);
        }
    }
    void Update(const ProgressValue& value) override { terminal_.Update(value); }
    void Finish(const ProgressValue& value) override { terminal_.Finish(value); }

    std::string Summary;

  private:
    TerminalProgress terminal_;
};

BatchOptions Options(OutputFormat format, int threads, bool cache) {
    BatchOptions options;
    options.Format = format;
    options.Threads = threads;
    options.UseCache = cache;
    options.Words = Shown;
    return options;
}

Outcome Run_scorer(const std::string& input, BatchOptions options, CountingComputer& counter) {
#ifdef NORAV_TEST_IN_TURN
    options.Threads = 0;
#endif
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    SummaryApart progress(err);
    BatchScorer scorer(options,
                       [&](int k, double test, double retest) { return counter(k, test, retest); });
    const int status = scorer.Run(in, out, progress);
    return {status, out.str(), err.str(), progress.Summary};
}

// 2000 rows in which three pairs of story scores repeat, with a blank line and a bad row.
std::string Repeating_input() {
    std::string input = "id,story_immediate_test,story_immediate_retest,speed_info_test\n";
    for (int row = 1; row <= 2000; ++row) {
        input += "R" + std::to_string(row) + "," + std::to_string(20 + row % 3) + "," +
                 std::to_string(30 + row % 3) + "," + (row % 2 == 0 ? "" : "76") + "\n";
        if (row == 700) input += "\n";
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
    EXPECT_EQ(counter.Total(), 3);

    CountingComputer uncached;
    const Outcome fresh = Run_scorer(input, Options(OutputFormat::Csv, 1, false), uncached);
    EXPECT_EQ(uncached.Total(), 2000);
    EXPECT_EQ(fresh.Out, cached.Out);
    EXPECT_EQ(std::count(cached.Out.begin(), cached.Out.end(), '\n'), 2002);  // header, rows
    EXPECT_NE(cached.Out.find("\nbad,,error,story_immediate_test: INPUT ERROR / "),
              std::string::npos);
}

// The long form among them: its lines too come from the per-triple text that the cache shares.
TEST(BatchScorer, SameTextWithNoneOneOrTwoThreadsAndWithoutCache) {
    const std::string input = Repeating_input();
    const struct {
        OutputFormat Format;
        bool Long;
    } forms[] = {
        {OutputFormat::Csv, false}, {OutputFormat::Csv, true}, {OutputFormat::Report, false}};
    for (const auto& [format, isLong] : forms) {
        const auto options = [&](int threads, bool cache) {
            BatchOptions chosen = Options(format, threads, cache);
            chosen.Long = isLong;
            return chosen;
        };
        CountingComputer a, b, c, d;
        const Outcome one = Run_scorer(input, options(1, true), a);
        const Outcome two = Run_scorer(input, options(2, true), b);
        const Outcome plain = Run_scorer(input, options(2, false), c);
        const Outcome inTurn = Run_scorer(input, options(0, true), d);
        EXPECT_EQ(one.Out, two.Out);
        EXPECT_EQ(one.Out, inTurn.Out);
        EXPECT_EQ(one.Out, plain.Out);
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
    const std::size_t at = outcome.Out.find(rule);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(outcome.Out.substr(0, at), outcome.Out.substr(at + rule.size()));
}

// A notes cell is taken as the worksheet's notes box takes a paste: its first 250 characters, a
// line break counting two. The report shows the notes so cut and standard error names the row;
// the CSV format shows the notes whole, and says nothing of it.
TEST(BatchScorer, NotesAreCutAsTheWorksheetTakesThem) {
    const std::string cutNote =
        "the notes were cut to the 250 characters the worksheet takes (a line break counts two)";
    std::string pairs;
    for (int i = 0; i < 100; ++i) pairs += "a\r\n";
    const struct {
        const char* what;
        std::string notes;
        std::string kept;  // what the report shows; the notes themselves when nothing is cut
    } cases[] = {
        {"exactly the limit", std::string(250, 'x'), std::string(250, 'x')},
        {"one over", std::string(251, 'x'), std::string(250, 'x')},
        {"a megabyte", std::string(1000000, 'w'), std::string(250, 'w')},
        {"line breaks count two", pairs, pairs.substr(0, 83 * 3 + 1)},
        {"no character split", std::string(249, 'e') + "\u00e9\u00e9",
         std::string(249, 'e') + "\u00e9"},
    };
    const auto input = [](const std::string& notes) {
        return "id,notes,story_immediate_test,story_immediate_retest\nP1,\"" + notes +
               "\",30,35\nP2,short,31,36\n";
    };
    for (const auto& c : cases) {
        const bool cut = c.kept != c.notes;
        CountingComputer counter;
        const Outcome report =
            Run_scorer(input(c.notes), Options(OutputFormat::Report, 2, true), counter);
        const Outcome expected =
            Run_scorer(input(c.kept), Options(OutputFormat::Report, 2, true), counter);
        EXPECT_EQ(report.Status, ExitAllAccepted) << c.what;
        EXPECT_EQ(report.Out, expected.Out) << c.what;
        EXPECT_EQ(report.Err, cut ? "norav-score: line 2, id P1, " + cutNote + "\n" : "") << c.what;

        const Outcome csv =
            Run_scorer(input(c.notes), Options(OutputFormat::Csv, 2, true), counter);
        const Outcome csvKept =
            Run_scorer(input(c.kept), Options(OutputFormat::Csv, 2, true), counter);
        const auto field = [](const std::string& notes) {
            return notes.find('\n') == std::string::npos ? notes : "\"" + notes + "\"";
        };
        const std::size_t at = csv.Out.find("\nP1," + field(c.notes) + ",ok,");
        ASSERT_NE(at, std::string::npos) << c.what;
        // Nothing else differs from the run with the notes the report keeps.
        EXPECT_EQ(csv.Out.substr(0, at + 4) + field(c.kept) +
                      csv.Out.substr(at + 4 + field(c.notes).size()),
                  csvKept.Out)
            << c.what;
        EXPECT_EQ(csv.Err, "") << c.what;
    }
}

// Takes `room` bytes, then refuses the rest as a full disk does. Remembers where each flush that
// succeeded came, and whether anything was offered after the failure.
class FullDisk : public std::streambuf {
  public:
    explicit FullDisk(std::size_t room) : room_(room) {}

    std::string Taken;
    std::vector<std::size_t> Flushes;
    bool OfferedAfterFailure = false;

  protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (failed_) OfferedAfterFailure = true;
        const std::size_t n = std::min(static_cast<std::size_t>(count), room_ - Taken.size());
        Taken.append(text, n);
        if (n < static_cast<std::size_t>(count)) {
            failed_ = true;
            errno = ENOSPC;
        }
        return static_cast<std::streamsize>(n);
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    int sync() override {
        if (failed_) return -1;
        Flushes.push_back(Taken.size());
        return 0;
    }

  private:
    std::size_t room_;
    bool failed_ = false;
};

// A read error ends the run, but only after every row read before it has been scored and
// written; the message carries the system's reason and names the line of the last record read.
TEST(BatchScorer, ReadErrorComesAfterEveryRowReadBeforeIt) {
    std::string input = "id,story_immediate_test,story_immediate_retest\n";
    for (int row = 1; row <= 10000; ++row) {
        input += "R" + std::to_string(row) + "," + std::to_string(20 + row % 3) + "," +
                 std::to_string(30 + row % 3) + "\n";
    }
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
        CountingComputer counter;
        FailingInput failing(input, 100000);
        std::istream in(&failing);
        std::ostringstream out;
        std::ostringstream err;
        TerminalProgress progress(err, false, false, Program);
        BatchScorer scorer(Options(format, 2, true), [&](int k, double test, double retest) {
            return counter(k, test, retest);
        });
        EXPECT_EQ(scorer.Run(in, out, progress), ExitFailure);
        const std::string prefix = "norav-score: read error after the record on line ";
        const std::string reason = ": Input/output error\n";
        const std::string message = err.str();
        ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
        ASSERT_GT(message.size(), prefix.size() + reason.size()) << message;
        ASSERT_EQ(message.substr(message.size() - reason.size()), reason) << message;
        // Row n stands on line n + 1, below the header.
        const int last = std::stoi(message.substr(prefix.size())) - 1;
        // Rows in the first 100,000 bytes (of about 120,000) were read; the one the error cut
        // was not.
        EXPECT_GT(last, 1000);
        EXPECT_LT(last, 10000);
        // Exactly those whose line ends within the 100,000 bytes: the header and the rows.
        EXPECT_EQ(last, std::count(input.begin(), input.begin() + 100000, '\n') - 1);

        // Every row up to the last one named is written, and none after it.
        const std::string whole = Run_scorer(input, Options(format, 2, true), counter).Out;
        if (format == OutputFormat::Csv) {
            const std::size_t end = whole.find("\nR" + std::to_string(last + 1) + ",");
            ASSERT_NE(end, std::string::npos);
            EXPECT_TRUE(out.str() == whole.substr(0, end + 1)) << last;
        } else {
            const std::string rule = std::string(101, '-') + "\n";
            int reports = 0;
            for (std::size_t at = whole.find(rule); at != std::string::npos && reports < last;
                 at = whole.find(rule, at + rule.size())) {
                if (++reports == last) {
                    EXPECT_TRUE(out.str() == whole.substr(0, at)) << last;
                }
            }
            EXPECT_EQ(reports, last);
        }
    }
}

// A write that fails is named with the system's reason and ends the run; every flush comes after
// whole rows, so a stream over a file can undo a write that fails part of the way.
TEST(BatchScorer, WriteFailureIsNamedAndEveryFlushEndsAWholeRow) {
    const std::string input = Repeating_input();
    const std::string rule = std::string(101, '-') + "\n";
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
        CountingComputer counter;
        const std::string whole = Run_scorer(input, Options(format, 2, true), counter).Out;
        for (const std::size_t room : {std::size_t{0}, std::size_t{100}, whole.size() / 2}) {
            FullDisk disk(room);
            std::istringstream in(input);
            std::ostream out(&disk);
            std::ostringstream err;
            TerminalProgress progress(err, false, false, Program);
            BatchScorer scorer(Options(format, 2, true), [&](int k, double test, double retest) {
                return counter(k, test, retest);
            });
            EXPECT_EQ(scorer.Run(in, out, progress), ExitFailure) << room;
            const std::string message =
                "norav-score: cannot write the output: No space left on device\n";
            ASSERT_GE(err.str().size(), message.size()) << room;
            EXPECT_EQ(err.str().substr(err.str().size() - message.size()), message) << room;
            EXPECT_FALSE(disk.OfferedAfterFailure) << room;
            EXPECT_EQ(whole.compare(0, disk.Taken.size(), disk.Taken), 0) << room;
            if (room > whole.size() / 4) {
                EXPECT_FALSE(disk.Flushes.empty()) << room;
            }
            for (const std::size_t at : disk.Flushes) {
                const bool rowEnd = format == OutputFormat::Csv
                                        ? at > 0 && whole[at - 1] == '\n'
                                        : whole.compare(at, rule.size(), rule) == 0;
                EXPECT_TRUE(rowEnd) << room << " " << at;
            }
        }
    }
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
         "known column is \"story_delayed_test\") [keep-column story_delayd_test]\n"},
        {"id,notes,id\n",
         "norav-score: repeated column: \"id\" (column 1) and \"id\" (column 3) both name id\n"},
        {"id,age\n1,40\n",
         "norav-score: no score column in the header: score columns are named K_test and "
         "K_retest, with K one of figure_immediate, figure_delayed, story_immediate, "
         "story_delayed, list_learning, design_learning or speed_info (as "
         "figure_immediate_test)\n"},
        {"\"id\nnotes\n",
         "norav-score: malformed header: a quote opened on line 1 is not closed before the end "
         "of the input; lines 1 to 2 are taken as one record\n"},
        {"\"id,notes\n", "norav-score: malformed header: a quoted field is not closed\n"},
    };
    for (const auto& c : cases) {
        for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
            CountingComputer counter;
            const Outcome outcome = Run_scorer(c.Input, Options(format, 2, true), counter);
            EXPECT_EQ(outcome.Status, ExitFailure);
            EXPECT_EQ(outcome.Out, "");
            EXPECT_EQ(outcome.Err, c.Message);
        }
    }
}

// Records already split, as a sheet gives them, its row numbers as their lines.
class SheetSource : public RecordSource {
  public:
    explicit SheetSource(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}
    bool Next(CsvRecord& record) override {
        if (next_ == rows_.size()) return false;
        record.Fields = rows_[next_++];
        record.Error.clear();
        record.Blank = false;
        record.Line = next_;
        record.LastLine = next_;
        return true;
    }
    std::uint64_t Bytes_read() const override { return next_; }

  private:
    std::vector<std::vector<std::string>> rows_;
    std::size_t next_ = 0;
};

// What a run reports, as data before each line: its kind, where it is, the cell at fault and the
// remedy as a kind with its value, which the line says in the run's words.
class Diagnoses : public Progress {
  public:
    void Print_line(const std::string& line) override { Lines.push_back(line); }
    void Print_note(NoteKind /*kind*/, const std::string& line) override { Lines.push_back(line); }
    void Update(const ProgressValue& /*value*/) override {}
    void Finish(const ProgressValue& /*value*/) override {}
    void Diagnose(const Diagnostic& diagnostic) override { Told.push_back(diagnostic); }

    std::vector<Diagnostic> Told;
    std::vector<std::string> Lines;
};

TEST(BatchScorer, ReportsAreDataWithTheirRemedies) {
    const std::string scores = "id,story_immediate_test,story_immediate_retest\n";
    const struct {
        std::string Input;
        DiagnosticKind Kind;
        std::uint64_t Line;
        std::string Column;
        std::string Cell;
        Remedy Suggested;
    } cases[] = {
        {scores + "P1,30,35\nP2,.,35\n",
         DiagnosticKind::MissingCodeCell,
         3,
         "story_immediate_test",
         ".",
         {RemedyKind::MissingCode, "."}},
        {scores + "P1,3 0,35\n", DiagnosticKind::RefusedCell, 2, "story_immediate_test", "", {}},
        {scores + "P1,30\n", DiagnosticKind::RowRejected, 2, "", "", {}},
        {"Retest study\n" + scores + "P1,30,35\n",
         DiagnosticKind::TitleAboveHeader,
         0,
         "",
         "",
         {RemedyKind::SkipLines, "1"}},
        {"Retest study\na,b\n",
         DiagnosticKind::TitleAboveHeader,
         0,
         "",
         "",
         {RemedyKind::SkipOrDelimiter, ""}},
        {"id,age_at_retest,story_immediate_test\n",
         DiagnosticKind::NearMissColumn,
         0,
         "",
         "",
         {RemedyKind::KeepColumn, "age_at_retest"}},
        {"id,site,story_immediate_test\n", DiagnosticKind::CarriedColumns, 0, "", "", {}},
        {"id,story_immediate_test\nJos\xE9,30\n",
         DiagnosticKind::EncodingError,
         0,
         "",
         "",
         {RemedyKind::Encoding, "windows-1252"}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Input);
        std::ostringstream out;
        Diagnoses progress;
        BatchOptions options = Options(OutputFormat::Csv, 1, true);
        BatchScorer(options).Run(in, out, progress);
        ASSERT_EQ(progress.Told.size(), progress.Lines.size()) << c.Input;
        const auto found = std::find_if(progress.Told.begin(), progress.Told.end(),
                                        [&](const Diagnostic& d) { return d.Kind == c.Kind; });
        ASSERT_NE(found, progress.Told.end()) << c.Input;
        EXPECT_EQ(found->Line, c.Line) << c.Input;
        EXPECT_EQ(found->Column, c.Column) << c.Input;
        EXPECT_EQ(found->Cell, c.Cell) << c.Input;
        EXPECT_EQ(found->Suggested.Kind, c.Suggested.Kind) << c.Input;
        EXPECT_EQ(found->Suggested.Value, c.Suggested.Value) << c.Input;
        // The line printed is the diagnostic's text with its remedy in the run's words.
        const std::string& line =
            progress.Lines[static_cast<std::size_t>(found - progress.Told.begin())];
        EXPECT_TRUE(line.ends_with(Shown(c.Suggested))) << line;
        EXPECT_EQ(line.find("--"), std::string::npos) << line;
    }
    // The summary closes a run that scored its rows, as data too.
    std::istringstream in(scores + "P1,30,35\n");
    std::ostringstream out;
    Diagnoses progress;
    BatchScorer(Options(OutputFormat::Csv, 1, true)).Run(in, out, progress);
    ASSERT_FALSE(progress.Told.empty());
    EXPECT_EQ(progress.Told.back().Kind, DiagnosticKind::Summary);
}

// A header the first rows do not fit is said once, and nothing is written; one row that does
// not fit is that row's fault. --skip passes over lines of text and rows of a sheet alike.
TEST(BatchScorer, HeaderTheRowsDoNotFit) {
    const std::string scores = "id,story_immediate_test,story_immediate_retest\n";
    const struct {
        std::string Input;
        std::uint64_t Skip;
        int Status;
        std::string Err;
    } cases[] = {
        {"Retest study\n" + scores + "P1,30,35\n", 0, ExitFailure,
         "norav-score: the header (line 1, \"Retest study\") has 1 field but the 2 rows after it "
         "have 3: it is not the row of column names; they are on line 2 [skip-lines 1]\n"},
        {"Retest study\n" + scores + "P1,30,35\n", 1, ExitAllAccepted, ""},
        {"a\nb\n" + scores + "P1,30,35\n", 2, ExitAllAccepted, ""},
        {"\"a long title that goes on and on past forty characters\",,\n\n" + scores, 0,
         ExitFailure,
         "norav-score: the header (line 1, \"a long title that goes on and on past fo...\") "
         "names no score column: it is not the row of column names; they are on line 3 "
         "[skip-lines 2]\n"},
        {scores + "P1,30,35,extra\nP2,30,35\n", 0, ExitSomeRejected,
         "norav-score: line 2, id P1, the row has 4 fields but the header has 3\n"},
        // The header names score columns: it is the header, and the rows are rejected.
        {scores + "P1,30,35,\nP2,30,35,\n", 0, ExitSomeRejected,
         "norav-score: the header (line 1, \"id\") has 3 fields but the 2 rows after it have 4: "
         "each row with more fields than the header is rejected; the header must name every "
         "column\n"
         "norav-score: line 2, id P1, the row has 4 fields but the header has 3\n"
         "norav-score: line 3, id P2, the row has 4 fields but the header has 3\n"},
        // No score column, none below either: nothing to score.
        {"id,notes\nP1,a\n", 0, ExitFailure, "norav-score: " + No_score_column_message() + "\n"},
    };
    for (const auto& c : cases) {
        CountingComputer counter;
        BatchOptions options = Options(OutputFormat::Csv, 2, true);
        options.Skip = c.Skip;
        const Outcome outcome = Run_scorer(c.Input, options, counter);
        EXPECT_EQ(outcome.Status, c.Status) << c.Input;
        EXPECT_EQ(outcome.Err, c.Err) << c.Input;
        if (c.Status == ExitFailure) {
            EXPECT_EQ(outcome.Out, "");
        }
    }

    const std::vector<std::vector<std::string>> sheet = {
        {"Retest study", "", ""},
        {"id", "story_immediate_test", "story_immediate_retest"},
        {"P1", "30", "35"}};
    for (const std::uint64_t skip : {0, 1}) {
        SheetSource source(sheet);
        BatchOptions options = Options(OutputFormat::Report, 0, true);
        options.Skip = skip;
        std::ostringstream out;
        std::ostringstream err;
        TerminalProgress progress(err, false, false, Program);
        CountingComputer counter;
        BatchScorer scorer(
            options, [&](int k, double test, double retest) { return counter(k, test, retest); });
        EXPECT_EQ(scorer.Run(source, out, progress), skip == 0 ? ExitFailure : ExitAllAccepted);
        EXPECT_EQ(err.str().find("they are on line 2 [skip-lines 1]") != std::string::npos,
                  skip == 0)
            << err.str();
        EXPECT_EQ(out.str().empty(), skip == 0);
    }
}

TEST(BatchScorer, HeaderOnlyGivesHeaderOnly) {
    CountingComputer counter;
    const std::string header = "id,story_delayed_test\r\n";
    const Outcome csv = Run_scorer(header, Options(OutputFormat::Csv, 1, true), counter);
    EXPECT_EQ(csv.Status, ExitAllAccepted);
    EXPECT_EQ(std::count(csv.Out.begin(), csv.Out.end(), '\n'), 1);
    const Outcome report = Run_scorer(header, Options(OutputFormat::Report, 1, true), counter);
    EXPECT_EQ(report.Status, ExitAllAccepted);
    EXPECT_EQ(report.Out, "");
}

// A rejected row names the line where its record starts (notes with line breaks in between),
// its id and the cell that failed, test or retest, in the header's spelling, on standard error
// in every format.
TEST(BatchScorer, RejectionsPointAtLineIdAndColumn) {
    const std::string header = "ID,Notes,Story_Delayed_Test,story_delayed_retest\r\n";
    const struct {
        std::string Rows;
        std::string Err;      // report format
        std::string Message;  // the csv message cell, as written
    } cases[] = {
        {"a,,61,12\r\n",
         "norav-score: line 2, id a, Story_Delayed_Test: INPUT ERROR / (  Story Delayed Recall raw "
         "score :  61.000  ) / The valid range for NORAV Story scores is 0 to 60  \n",
         "Story_Delayed_Test: INPUT ERROR / (  Story Delayed Recall raw score :  61.000  ) / The "
         "valid range for NORAV Story scores is 0 to 60  "},
        {"a,\"two\r\nlines\",10,12\r\nb,,10,3x\r\n",
         "norav-score: line 4, id b, story_delayed_retest: INPUT ERROR / (  Story Delayed Recall "
         "raw score :  3x  ) /  / Enter numeric data only.\n",
         "story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw score :  3x  ) /  / "
         "Enter "
         "numeric data only."},
        {"\r\n,,10,3x\r\n",
         "norav-score: line 3, story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw "
         "score :  3x  ) /  / Enter numeric data only.\n",
         "story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw score :  3x  ) /  / "
         "Enter "
         "numeric data only."},
        // Line breaks in a score cell or an id show escaped, on the message's one line.
        {"a,,\"3\n4\",12\r\n",
         "norav-score: line 2, id a, Story_Delayed_Test: INPUT ERROR / (  Story Delayed Recall raw "
         "score :  3\\n4  ) /  / Enter numeric data only.\n",
         "Story_Delayed_Test: INPUT ERROR / (  Story Delayed Recall raw score :  3\\n4  ) /  / "
         "Enter numeric data only."},
        {"a,,10,\"\r\n12\r\"\r\n",
         "norav-score: line 2, id a, story_delayed_retest: INPUT ERROR / (  Story Delayed Recall "
         "raw score :  \\r\\n12\\r  ) /  / Enter numeric data only.\n",
         "story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw score :  \\r\\n12\\r  ) "
         "/  / Enter numeric data only."},
        {"\"P\r\n1\",,10,3x\r\n",
         "norav-score: line 2, id P\\r\\n1, story_delayed_retest: INPUT ERROR / (  Story Delayed "
         "Recall raw score :  3x  ) /  / Enter numeric data only.\n",
         "story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw score :  3x  ) /  / "
         "Enter "
         "numeric data only."},
        // A cell the batch refuses (the worksheet would take it as 0) is named the same way.
        {"a,,10,12\r\nb,, . ,12\r\n",
         "norav-score: line 3, id b, Story_Delayed_Test: \".\" is not a score [missing-code "
         ".]\n",
         "\"Story_Delayed_Test: \"\".\"\" is not a score [missing-code .]\""},
        // A quoted cell that took the next line in: the message names both lines.
        {"a,\"n\r\nb\",10\r\n",
         "norav-score: line 2, id a, the row has 3 fields but the header has 4; lines 2 to 3 are "
         "taken as one record (a quoted cell spans them)\n",
         "the row has 3 fields but the header has 4; lines 2 to 3 are taken as one record (a "
         "quoted cell spans them)"},
    };
    for (const auto& c : cases) {
        CountingComputer counter;
        const Outcome report =
            Run_scorer(header + c.Rows, Options(OutputFormat::Report, 1, true), counter);
        EXPECT_EQ(report.Status, ExitSomeRejected);
        EXPECT_EQ(report.Err, c.Err);
        const Outcome csv =
            Run_scorer(header + c.Rows, Options(OutputFormat::Csv, 1, true), counter);
        EXPECT_EQ(csv.Err, c.Err);
        EXPECT_NE(csv.Out.find(",error," + c.Message + ","), std::string::npos) << csv.Out;
    }
}

// The cells of one output row, the header's names as keys.
std::map<std::string, std::string> Row_cells(const std::string& csv, std::size_t row) {
    std::istringstream in(csv);
    std::string line;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, ',')) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    std::map<std::string, std::string> named;
    if (row >= rows.size()) return named;
    for (std::size_t i = 0; i < rows[0].size() && i < rows[row].size(); ++i) {
        named[rows[0][i]] = rows[row][i];
    }
    named["#cells"] = std::to_string(rows[row].size());
    return named;
}

// Columns of the data set come through after id, named once on standard error; a measure with
// one score keeps it; missing value texts and decimal commas read as the options say.
TEST(BatchScorer, CarriedColumnsEnteredScoresAndCellRules) {
    const struct {
        std::string Input;
        char Delimiter;
        bool DecimalComma;
        std::string Err;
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
         "norav-score: line 2, story_delayed_test: INPUT ERROR / (  Story Delayed Recall raw "
         "score :  20,5  ) /  / Enter numeric data only.\n",
         {{"status", "error"}}},
        // Split at commas, the header is one name that looks like a misspelt score column.
        {"story_delayed_test;story_delayed_retest\n20;22\n",
         ',',
         false,
         "norav-score: unknown score column \"story_delayed_test;story_delayed_retest\" in the "
         "header (the closest known column is \"story_delayed_retest\") [keep-column "
         "story_delayed_test;story_delayed_retest]\n",
         {}},
        {"\"\",\"id\",\"story_delayed_test\"\n\"1\",\"P\",7\n",
         '\0',
         false,
         "norav-score: carried through unchanged: \"\"\n",
         {{"", "1"}, {"id", "P"}, {"story_delayed_test", "7"}, {"#cells", "61"}}},
    };
    for (const auto& c : cases) {
        BatchOptions options = Options(OutputFormat::Csv, 1, true);
        options.Delimiter = c.Delimiter;
        options.DecimalComma = c.DecimalComma;
        CountingComputer counter;
        const Outcome outcome = Run_scorer(c.Input, options, counter);
        EXPECT_EQ(outcome.Err, c.Err) << c.Input;
        const auto cells = Row_cells(outcome.Out, 1);
        for (const auto& [name, value] : c.Cells) {
            const auto at = cells.find(name);
            ASSERT_NE(at, cells.end()) << name << " in " << c.Input;
            EXPECT_EQ(at->second, value) << name << " in " << c.Input;
        }
        EXPECT_EQ(counter.Total(), 0);  // no measure had both scores
    }
}

// A run that scores its rows ends with their count: rows read (blank lines are none), scored and
// rejected, and the measures of the scored rows that are missing; a run that stops has none.
TEST(BatchScorer, SummaryCountsTheRowsAndTheMissingMeasures) {
    const std::string header = "id,story_immediate_test,story_immediate_retest,speed_info_test\n";
    const struct {
        std::string Rows;
        std::string Summary;
    } cases[] = {
        // Speed of information has no retest column: missing in every scored row.
        {"P1,30,35,70\n\nP2,NA,35,\nP3,.,35,70\nP4,30,3 5,\n",
         "norav-score: 4 rows read, 2 scored, 2 rejected; 13 missing measures in the scored "
         "rows\n"},
        {"",
         "norav-score: 0 rows read, 0 scored, 0 rejected; 0 missing measures in the scored rows\n"},
        {"P1,30,35\n",
         "norav-score: 1 row read, 0 scored, 1 rejected; 0 missing measures in the scored rows\n"},
    };
    for (const auto& c : cases) {
        for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
            CountingComputer counter;
            const Outcome outcome = Run_scorer(header + c.Rows, Options(format, 2, true), counter);
            EXPECT_EQ(outcome.Summary, c.Summary) << c.Rows;
        }
    }
    CountingComputer counter;
    EXPECT_EQ(
        Run_scorer("id,story_imediate_test\n1,2\n", Options(OutputFormat::Csv, 2, true), counter)
            .Summary,
        "");
}

// A row with a cell the batch refuses and a field the worksheet's checks fail tells of the one
// the worksheet checks first: test fields before retest fields, in catalogue order.
TEST(BatchScorer, TheFirstFieldThatFailsIsTold) {
    const std::string header =
        "id,story_delayed_retest,story_delayed_test,figure_immediate_test,speed_info_retest\n";
    const struct {
        std::string Row;
        std::string Message;
    } cases[] = {
        {"P1,.,20,81,\n",
         "figure_immediate_test: INPUT ERROR / (  Figure Immediate Recall raw score :  81.000  ) "
         "/ The valid range for NORAV Figure scores is 0 to 80  "},
        {"P1,61,-,20,\n", "story_delayed_test: \"-\" is not a score [missing-code -]"},
        {"P1,61,20,20,4 4\n",
         "story_delayed_retest: INPUT ERROR / (  Story Delayed Recall raw score :  61.000  ) / "
         "The valid range for NORAV Story scores is 0 to 60  "},
        {"P1,20,20,20,4 4\n",
         "speed_info_retest: \"4 4\" is not a score: it has a blank between "
         "its characters"},
    };
    for (const auto& c : cases) {
        CountingComputer counter;
        const Outcome outcome =
            Run_scorer(header + c.Row, Options(OutputFormat::Csv, 1, true), counter);
        EXPECT_EQ(outcome.Status, ExitSomeRejected) << c.Row;
        EXPECT_EQ(outcome.Err, "norav-score: line 2, id P1, " + c.Message + "\n") << c.Row;
        std::string cell;
        Append_csv_text(cell, c.Message, false);
        EXPECT_NE(outcome.Out.find("P1,,error," + cell + ","), std::string::npos) << outcome.Out;
    }
}

// What a front end of its own (the page) hears of rejected rows.
class RejectedRows : public Progress {
  public:
    std::vector<std::string> Told;
    std::vector<std::string> Lines;
    void Print_line(const std::string& line) override { Lines.push_back(line); }
    void Print_note(NoteKind /*kind*/, const std::string& line) override { Lines.push_back(line); }
    void Update(const ProgressValue& /*value*/) override {}
    void Finish(const ProgressValue& /*value*/) override {}
    void Row_rejected(std::uint64_t line, const std::string& id, const std::string& column,
                      std::string_view message) override {
        Told.push_back(std::to_string(line) + "|" + id + "|" + column + "|" + std::string(message));
    }
    bool Lists_rejections() const override { return true; }
};

// A run on input as the page runs a range that begins on rangeFirstLine (0: the whole file).
RejectedRows Range_run(const std::string& input, OutputFormat format,
                       std::uint64_t rangeFirstLine) {
    BatchOptions options = Options(format, 0, true);
    options.RangeFirstLine = rangeFirstLine;
    std::istringstream in(input);
    std::ostringstream out;
    RejectedRows progress;
    CountingComputer counter;
    BatchScorer(options, [&](int k, double test, double retest) {
        return counter(k, test, retest);
    }).Run(in, out, progress);
    return progress;
}

std::vector<std::string> Rejected_of(const std::string& input, OutputFormat format,
                                     std::uint64_t rangeFirstLine) {
    const RejectedRows progress = Range_run(input, format, rangeFirstLine);
    // Listed, the rejected rows are not told again as message lines.
    for (const std::string& line : progress.Lines) {
        EXPECT_EQ(line.find("norav-score: line "), std::string::npos) << line;
    }
    return progress.Told;
}

// The page splits a file into ranges, each scored after the header: a range's rows keep the
// lines they have in the whole file, past notes over several lines and a header over two, and
// every rejected row is told with its column apart from the message, in either format.
TEST(BatchScorer, RangeOfAFileKeepsTheFileLinesAndRejectedRowsAreTold) {
    const std::string header = "id,\"no\ntes\",story_delayed_test,story_delayed_retest\n";
    const std::string head = "a,\"one\r\ntwo\",10,12\nb,,61,12\n";         // lines 3 to 5
    const std::string range = "c,\"x\ny\",10,3x\n\nd,,1,2,3\ne,,10,\"\n";  // from line 6
    // line, id and column of each rejected row; the message after them
    const std::vector<std::string> whole = {
        "5|b|story_delayed_test|INPUT ERROR / (  Story Delayed Recall raw score :  61.000  ) / The "
        "valid range for NORAV Story scores is 0 to 60  ",
        "6|c|story_delayed_retest|INPUT ERROR / (  Story Delayed Recall raw score :  3x  ) /  / "
        "Enter numeric data only.",
        "9|d||the row has 5 fields but the header has 4",
        "10|e||malformed CSV: ",
    };
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Report}) {
        const auto all = Rejected_of(header + head + range, format, 0);
        ASSERT_EQ(all.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(all[i].substr(0, whole[i].size()), whole[i]);
        }
        // The range alone, after the header, says what the whole file says of its rows.
        EXPECT_EQ(Rejected_of(header + range, format, 6),
                  std::vector<std::string>(all.begin() + 1, all.end()));
    }
}

// A header shorter than the rows below it is told once, by the run that holds the file's first
// rows: the whole file or its first range, not a later range of the same file.
TEST(BatchScorer, AHeaderShorterThanItsRowsIsToldByTheFirstRangeOnly) {
    const std::string header = "id,story_delayed_test,story_delayed_retest\n";
    const std::string rows = "a,10,12,x\nb,11,12,y\n";
    const auto lines = [&](std::uint64_t rangeFirstLine) {
        const RejectedRows progress = Range_run(header + rows, OutputFormat::Csv, rangeFirstLine);
        return std::count_if(progress.Lines.begin(), progress.Lines.end(), [](const auto& line) {
            return line.find("each row with more fields than the header is rejected") !=
                   std::string::npos;
        });
    };
    EXPECT_EQ(lines(0), 1);
    EXPECT_EQ(lines(2), 1);
    EXPECT_EQ(lines(40), 0);
}

}  // namespace
}  // namespace norav::tests
