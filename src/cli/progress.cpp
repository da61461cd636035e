/*
 * Keeps one line of progress on a stream and lets messages pass between its redraws. The state
 * shared by the threads is shownWidth_, the width of the line now on screen, and lastShown_, the
 * time of the last redraw. The methods that write take the mutex first and then call Erase, which
 * relies on its caller holding it. Update and Finish return before locking when the display is
 * off, while Print_line writes in either case.
 */
#include "cli/progress.hpp"

#include <cmath>
#include <cstdio>

#include "cli/text_lines.hpp"

namespace norav {

namespace {

// Rounds to whole seconds before splitting, so 59.6 gives 1:00 and not 0:60. From an hour up the
// hours come first: 3725 gives 1:02:05.
std::string Clock_text(double seconds) {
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

}  // namespace

std::string Progress_text(std::uint64_t rows, double seconds, std::optional<double> fractionDone) {
    std::string text = "norav-score: " + std::to_string(rows) + " rows";
    if (seconds > 0) {
        text +=
            ", " + std::to_string(std::llround(static_cast<double>(rows) / seconds)) + " rows/s";
    }
    // If the fraction f took s seconds, the rest takes s * (1 - f) / f: 30 s at 0.25 leaves 90 s,
    // shown as 1:30. A fraction of zero would divide by zero, and one above 1, from an input that
    // grew, is cut to 1 so that the time is not negative.
    if (fractionDone && *fractionDone > 0 && seconds > 0) {
        const double fraction = std::fmin(*fractionDone, 1.0);
        text += ", " + Clock_text(seconds * (1 - fraction) / fraction) + " left";
    }
    return text;
}

Progress::Progress(std::ostream& err, bool enabled, std::uint64_t totalBytes)
    : err_(err), enabled_(enabled), totalBytes_(totalBytes) {}

double Progress::Seconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void Progress::Erase() {
    if (shownWidth_ == 0) return;
    // Blanks cover the old text, since a shorter line written over it would leave its tail. The
    // progress text is plain ASCII, so its byte count is also its width.
    err_ << '\r' << std::string(shownWidth_, ' ') << '\r';
    shownWidth_ = 0;
}

void Progress::Print_line(const std::string& line) {
    std::lock_guard lock(mutex_);
    Erase();
    err_ << Escape_controls(line) << '\n' << std::flush;
}

void Progress::Update(std::uint64_t rows, std::uint64_t bytesRead) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    // An update that comes too soon is dropped, not queued; the counts are running totals, so the
    // next one shown makes up for it.
    if (now - lastShown_ < std::chrono::milliseconds(250)) return;
    lastShown_ = now;
    std::optional<double> fraction;
    // An unknown size leaves the fraction empty, which drops the time left from the text and
    // avoids dividing by zero.
    if (totalBytes_ > 0) {
        fraction = static_cast<double>(bytesRead) / static_cast<double>(totalBytes_);
    }
    const std::string text = Progress_text(rows, Seconds(), fraction);
    Erase();
    err_ << text << std::flush;
    shownWidth_ = text.size();
}

void Progress::Finish(std::uint64_t rows) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    Erase();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", Seconds());
    err_ << "norav-score: " << rows << " rows in " << seconds << " s\n" << std::flush;
}

}  // namespace norav
