#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/id_tally.hpp"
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
    void Diagnose(const Diagnostic& diagnostic) override;
    void Id_counted(std::string_view id) override;
    // Keeps each id counted (Counted_ids), for a range of a file whose ids are tallied over the
    // whole file (Tally_of_ranges).
    void Keep_ids(bool keep) { keepIds_ = keep; }
    // A numerical routine's warning met during the run.
    void Add_warning(const std::string& warning);

    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<ListedRejection>& Listed() const { return listed_; }
    std::uint64_t Rejected_count() const { return rejected_; }
    // Every rejected row as a row of the rejected rows' file (after Batch_rejected_header).
    const std::string& Rejected_csv() const { return rejectedCsv_; }
    std::uint64_t Rows() const { return rows_; }
    // Whether the input was the long form, read back.
    bool Long_form() const { return longForm_; }
    // The run's own tally of ids (IdsRepeated, IdsEmpty): the ids repeated, the first of them
    // (as they are), and the scored rows without an id.
    std::uint64_t Ids_repeated() const { return idsRepeated_; }
    const std::vector<std::string>& First_repeated() const { return firstRepeated_; }
    std::uint64_t Ids_empty() const { return idsEmpty_; }
    // The ids counted, when kept: each its length (7 bits a byte, low first), then its bytes.
    const std::string& Counted_ids() const { return countedIds_; }

  private:
    ProgressSink onProgress_;
    ProgressThrottle throttle_;
    std::vector<std::string> lines_;
    std::vector<ListedRejection> listed_;
    std::uint64_t rejected_ = 0;
    std::string rejectedCsv_;
    std::uint64_t rows_ = 0;
    bool longForm_ = false;
    std::uint64_t idsRepeated_ = 0;
    std::vector<std::string> firstRepeated_;
    std::uint64_t idsEmpty_ = 0;
    bool keepIds_ = false;
    std::string countedIds_;
};

// The tally of a file's ids from the ids that the runs on its ranges counted (Counted_ids), in
// the ranges' order: the same as one run on the whole file counts.
IdTally Tally_of_ranges(const std::vector<std::string_view>& countedIds);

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
