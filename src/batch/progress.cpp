/*
 * Works out how far a run has come, words it, and keeps one line of it current on a terminal
 * stream. Progress_value derives the rate and the time left, leaving unset what cannot be known,
 * and Progress_text prints just the parts that are set. In TerminalProgress, shownWidth_ says how
 * much of the current line is taken, so that a message can erase it first; mutex_ guards that
 * state and keeps writes whole. Finish has to come before the Summary note for that note to carry
 * the run's time.
 */
#include "batch/progress.hpp"

#include <cmath>
#include <cstdio>

#include "tables/text_lines.hpp"

namespace norav {

std::string Clock_text(double seconds) {
    // Rounded before it is split, so that a carry reaches every part: 59.6 gives 1:00, not 0:60,
    // and 3599.7 gives 1:00:00.
    const auto total = static_cast<long long>(std::llround(seconds));
    char text[48];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

namespace {

// "0.4": seconds to a tenth.
std::string Seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

}  // namespace

ProgressValue Progress_value(std::uint64_t rows, std::uint64_t bytesRead, std::uint64_t totalBytes,
                             double seconds) {
    ProgressValue value;
    value.Rows = rows;
    value.BytesRead = bytesRead;
    value.Seconds = seconds;
    if (totalBytes > 0) value.TotalBytes = totalBytes;
    if (seconds > 0) value.RowsPerSecond = static_cast<double>(rows) / seconds;
    // bytesRead above 0 keeps the divisor above 0, and the cap at 1 keeps the time from going
    // negative when more was read than totalBytes. After 10 s with 25 of 100 bytes read, the
    // fraction is 0.25 and 10 * 0.75 / 0.25 leaves 30 s.
    if (totalBytes > 0 && bytesRead > 0 && seconds > 0) {
        const double fraction =
            std::fmin(static_cast<double>(bytesRead) / static_cast<double>(totalBytes), 1.0);
        value.SecondsLeft = seconds * (1 - fraction) / fraction;
    }
    return value;
}

std::string Progress_text(const ProgressValue& value) {
    std::string text = std::to_string(value.Rows) + " rows";
    if (value.RowsPerSecond) {
        text += ", " + std::to_string(std::llround(*value.RowsPerSecond)) + " rows/s";
    }
    if (value.SecondsLeft) text += ", " + Clock_text(*value.SecondsLeft) + " left";
    return text;
}

std::string Progress_summary(const ProgressValue& value) {
    return std::to_string(value.Rows) + " rows in " + Seconds_text(value.Seconds) + " s";
}

std::string Rows_summary(const RowCounts& counts) {
    const auto count = [](std::uint64_t n, const char* one, const char* many) {
        return std::to_string(n) + (n == 1 ? one : many);
    };
    return count(counts.Read, " row read, ", " rows read, ") +
           std::to_string(counts.Read - counts.Rejected) + " scored, " +
           std::to_string(counts.Rejected) + " rejected; " +
           count(counts.MissingMeasures, " missing measure", " missing measures") +
           " in the scored rows";
}

void TerminalProgress::Erase() {
    if (shownWidth_ == 0) return;
    err_ << '\r' << std::string(shownWidth_, ' ') << '\r';
    shownWidth_ = 0;
}

void TerminalProgress::Print_line(const std::string& line) {
    std::lock_guard lock(mutex_);
    Erase();
    err_ << Escape_controls(prefix_ + line) << '\n' << std::flush;
}

void TerminalProgress::Print_note(NoteKind kind, const std::string& line) {
    if (quiet_) return;
    std::lock_guard lock(mutex_);
    Erase();
    err_ << Escape_controls(prefix_ + line);
    // Where progress was shown, the summary tells how long the run took.
    if (kind == NoteKind::Summary && finishedAt_)
        err_ << " (" << Seconds_text(*finishedAt_) << " s)";
    err_ << '\n' << std::flush;
}

void TerminalProgress::Update(const ProgressValue& value) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (!throttle_.Due(value.Seconds)) return;
    const std::string text = prefix_ + Progress_text(value);
    Erase();
    err_ << text << std::flush;
    // Set after Erase, which zeroes it; the next Erase blanks this many places.
    shownWidth_ = text.size();
}

void TerminalProgress::Finish(const ProgressValue& value) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    Erase();
    finishedAt_ = value.Seconds;
}

}  // namespace norav
