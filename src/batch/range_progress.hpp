#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/progress.hpp"

namespace norav {

// A rejected row as the page lists it, its texts with control characters as escapes.
struct ListedRejection {
    std::uint64_t Line = 0;
    std::string Id;
    std::string Column;
    std::string Message;
    bool operator==(const ListedRejection&) const = default;
};

// What one run of the batch scorer on a range of a file (or the whole file) tells the page: its
// message lines without the program's name, the rejected rows (the first BatchListedRows as
// ListedRejection for the list, every one as CSV rows for their file), the rows finished, and
// progress values to onProgress (when given) at most a few times a second, the last with done.
class RangeProgress : public Progress {
  public:
    using ProgressSink = std::function<void(const ProgressValue& value, bool done)>;

    explicit RangeProgress(ProgressSink onProgress = {}) : onProgress_(std::move(onProgress)) {}

    void Print_line(const std::string& line) override;
    void Print_note(NoteKind kind, const std::string& line) override;
    void Update(const ProgressValue& value) override;
    void Finish(const ProgressValue& value) override;
    void Row_rejected(std::uint64_t line, const std::string& id, const std::string& column,
                      std::string_view message) override;
    bool Lists_rejections() const override { return true; }
    // A numerical routine's warning met during the run.
    void Add_warning(const std::string& warning);

    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<ListedRejection>& Listed() const { return listed_; }
    std::uint64_t Rejected_count() const { return rejected_; }
    // Every rejected row as a row of the rejected rows' file (after Batch_rejected_header).
    const std::string& Rejected_csv() const { return rejectedCsv_; }
    std::uint64_t Rows() const { return rows_; }

  private:
    ProgressSink onProgress_;
    ProgressThrottle throttle_;
    std::vector<std::string> lines_;
    std::vector<ListedRejection> listed_;
    std::uint64_t rejected_ = 0;
    std::string rejectedCsv_;
    std::uint64_t rows_ = 0;
};

// The words of the page's progress over a whole run of ranges: rows finished and bytes scored of
// the file's size after seconds, the time left from bytesPerSecond, the rate of late (the rate
// since the start counts the workers' start and the computations that come first). The time left
// waits until the run has lasted BatchEstimateSeconds and scored BatchEstimateShare of the file.
std::string Ranges_progress_text(std::uint64_t rows, std::uint64_t bytesDone,
                                 std::uint64_t totalBytes, double seconds, double bytesPerSecond);

// The phases of a page's run before its ranges are scored, whose progress the status shows too.
enum class PagePhase {
    Reading,    // the file read and decoded: bytes of the file's size
    Surveying,  // the ranges looked through for the entries they need: rows, and bytes of the text
    Computing,  // the distinct entries computed: entries of all the workers' shares
};

// The words of a phase's progress after seconds: rows (surveying only), done of total, the time
// left from perSecond (done per second, of late), waiting as Ranges_progress_text's does.
std::string Phase_progress_text(PagePhase phase, std::uint64_t rows, std::uint64_t done,
                                std::uint64_t total, double seconds, double perSecond);

}  // namespace norav
