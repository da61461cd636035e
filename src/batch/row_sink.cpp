/*
 * Gives a batch's approximate size in memory and writes finished text to a stream, turning a
 * failed write into an exception.
 */
#include "batch/row_sink.hpp"

#include <cerrno>
#include <stdexcept>

#include "tables/with_reason.hpp"

namespace norav {

std::size_t ScoredBatch::Bytes() const {
    std::size_t bytes =
        Text.size() + Rows.size() * sizeof(ScoredRow) + Owned.size() * sizeof(MeasureOutcome);
    // Text lengths are added to the fixed sizes counted above; spare capacity is left out.
    for (const ScoredRow& row : Rows) {
        bytes += row.Report.size() + row.Message.size() + row.Id.size() + row.Notes.size() +
                 row.Entered.Bytes();
        for (const std::string& cell : row.Carried) bytes += sizeof(std::string) + cell.size();
    }
    for (const std::vector<OutputCell>& row : Cells) {
        bytes += sizeof(row) + row.size() * sizeof(OutputCell);
        for (const OutputCell& cell : row) bytes += cell.Text.size();
    }
    bytes += Numbers.size() * sizeof(double);
    for (const std::string& text : Texts) bytes += sizeof(std::string) + text.size();
    return bytes;
}

void Write_whole(std::ostream& out, std::string_view text) {
    // Cleared first, so that an older error is not reported as this write's reason.
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing before the test lets a failure in passing on buffered bytes show here.
    out.flush();
    if (!out) throw std::runtime_error(With_reason("cannot write the output", errno));
}

}  // namespace norav
