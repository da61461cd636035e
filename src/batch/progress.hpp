#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "batch/diagnostic.hpp"

namespace norav {

// How far a run has come: what the scorer reports after each batch, and what every front end
// renders (the terminal line, the page's status).
struct ProgressValue {
    std::uint64_t Rows = 0;                   // rows finished
    std::uint64_t BytesRead = 0;              // input consumed
    std::optional<std::uint64_t> TotalBytes;  // the input's size, when known
    double Seconds = 0;                       // since the run began
    std::optional<double> RowsPerSecond;      // once time has passed
    std::optional<double> SecondsLeft;        // when the share of the input read is known
};

// The value for rows finished from bytesRead of totalBytes (0: unknown) after seconds; the time
// left supposes the rest of the input goes as fast as what was read.
ProgressValue Progress_value(std::uint64_t rows, std::uint64_t bytesRead, std::uint64_t totalBytes,
                             double seconds);

// "50000 rows, 25000 rows/s, 0:06 left": what is known of the value.
std::string Progress_text(const ProgressValue& value);

// "9 rows in 0.4 s": the page's summary of a finished run.
std::string Progress_summary(const ProgressValue& value);

// What a run did with its rows: the count that closes it.
struct RowCounts {
    std::uint64_t Read = 0;      // rows read (blank lines are none)
    std::uint64_t Rejected = 0;  // of them, rows rejected; the others are scored
    // Measures of the scored rows that are not computed because a score is missing.
    std::uint64_t MissingMeasures = 0;
};

// "300 rows read, 296 scored, 4 rejected; 12 missing measures in the scored rows".
std::string Rows_summary(const RowCounts& counts);

// "1:05", or "1:02:05" from an hour: a time left to the second.
std::string Clock_text(double seconds);

// Shows a progress line at most every Interval seconds of the run, the first after Interval, so
// that a quick run shows none and a long one is not slowed by its display.
class ProgressThrottle {
  public:
    static constexpr double Interval = 0.25;
    bool Due(double seconds) {
        if (seconds - lastShown_ < Interval) return false;
        lastShown_ = seconds;
        return true;
    }

  private:
    double lastShown_ = 0;
};

// What a line about the run, rather than a failure of it, tells: each front end keeps the kinds
// it shows.
enum class NoteKind {
    CarriedColumns,    // the input columns carried through unchanged
    EarlierResults,    // the input's columns of an earlier run, replaced by this run's
    RowRejected,       // a rejected row that the output leaves out (the report)
    RowRejectedShown,  // a rejected row that the output shows too, with its message
    NotesCut,          // an accepted row whose notes were cut
    Summary,           // the run's closing count (Rows_summary), after Finish
    InputShape,        // how the rows were made: paired by visit, or read back from the long form
};

// Where the batch scorer tells how a run goes: messages from any thread, progress values from the
// thread that writes the output, in order.
class Progress {
  public:
    virtual ~Progress() = default;
    // Why the run or a part of it failed, or a warning: every front end shows it.
    virtual void Print_line(const std::string& line) = 0;
    // What the run did: a front end shows the kinds it wants, the terminal all unless quiet.
    virtual void Print_note(NoteKind kind, const std::string& line) = 0;
    virtual void Update(const ProgressValue& value) = 0;
    // The run has ended (also when it failed) at value.
    virtual void Finish(const ProgressValue& value) = 0;
    // A row was rejected, whether or not the output says why, for a front end that lists them:
    // its line and id, the score column at fault when one is, and why.
    virtual void Row_rejected(std::uint64_t /*line*/, const std::string& /*id*/,
                              const std::string& /*column*/, std::string_view /*message*/) {}
    // Whether this front end lists the rejected rows itself (Row_rejected), so that where the
    // output does not say why a row was rejected no message line says it again.
    virtual bool Lists_rejections() const { return false; }
    // Each line or note of the run as data, just before it is printed; the line printed is its
    // Diagnostic_line in the run's words.
    virtual void Diagnose(const Diagnostic& /*diagnostic*/) {}
    // The id of each row that the run's tally of ids counts (IdTally), in input order: for a
    // front end that tallies a file's ids over several runs on its ranges.
    virtual void Id_counted(std::string_view /*id*/) {}
};

// Standard error of the batch scorer. Messages, and the progress line, begin with prefix (the
// program's name) and have their control characters shown as escapes (Escape_controls): they
// quote the input. When enabled (standard error is a terminal) it also
// keeps a progress line, rewritten in place at most a few times a second and erased before each
// message, and gives the closing summary the run's time; otherwise it shows no progress. Quiet,
// it shows the messages of Print_line alone: no notes and no progress.
class TerminalProgress : public Progress {
  public:
    TerminalProgress(std::ostream& err, bool enabled, bool quiet = false, std::string prefix = {})
        : err_(err), enabled_(enabled && !quiet), quiet_(quiet), prefix_(std::move(prefix)) {}

    void Print_line(const std::string& line) override;
    void Print_note(NoteKind kind, const std::string& line) override;
    void Update(const ProgressValue& value) override;
    void Finish(const ProgressValue& value) override;

  private:
    void Erase();  // with mutex_ held

    std::ostream& err_;
    const bool enabled_;
    const bool quiet_;
    const std::string prefix_;
    ProgressThrottle throttle_;
    std::size_t shownWidth_ = 0;
    std::optional<double> finishedAt_;  // the run's seconds, once it has ended with progress shown
    std::mutex mutex_;
};

}  // namespace norav
