#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

namespace norav {

// The progress line: rows done, their rate, and the time left when the share of the input read
// so far is known (fractionDone in [0, 1]).
std::string Progress_text(std::uint64_t rows, double seconds, std::optional<double> fractionDone);

// Standard error of the batch scorer. Messages go through Print_line from any thread, their
// control characters shown as escapes (Escape_controls): they quote the input. When
// enabled (standard error is a terminal) it also keeps a progress line, rewritten in place at
// most a few times a second and erased before each message; otherwise it shows no progress.
class Progress {
  public:
    // totalBytes is the size of the input when known (a regular file), else 0.
    Progress(std::ostream& err, bool enabled, std::uint64_t totalBytes);

    void Print_line(const std::string& line);

    // Rows finished so far and bytes of input read so far.
    void Update(std::uint64_t rows, std::uint64_t bytesRead);

    // Erases the progress line and, when enabled, prints a closing summary.
    void Finish(std::uint64_t rows);

  private:
    using Clock = std::chrono::steady_clock;
    void Erase();  // with mutex_ held
    double Seconds() const;

    std::ostream& err_;
    const bool enabled_;
    const std::uint64_t totalBytes_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_ = start_;  // the first line after a quarter second
    std::size_t shownWidth_ = 0;
    std::mutex mutex_;
};

}  // namespace norav
