/*
 * Gathers in memory what one scorer run reports, for the page to fetch once the run is over, and
 * words the page's own progress. RangeProgress sorts the scorer's calls into message lines,
 * rejected rows and id counts, and passes progress values on through a throttle. Ids kept by
 * Id_counted are packed into one string per run, which Tally_of_ranges unpacks to count over a
 * whole file, so the two must agree on the byte layout. The text functions at the end hold back a
 * time left until enough has been done to judge it.
 */
#include "batch/range_progress.hpp"

#include <algorithm>
#include <stdexcept>

#include "batch/batch_scorer.hpp"
#include "batch/csv_writer.hpp"
#include "outcome/page_batch.hpp"
#include "tables/text_lines.hpp"

namespace norav {
namespace {

// A message line of the scorer as the page lists it: with control characters as escapes.
std::string Page_line(std::string_view line) { return Escape_controls(line); }

}  // namespace

void RangeProgress::Print_line(const std::string& line) { lines_.push_back(Page_line(line)); }

// The page lists the rejected rows and shows the counts itself: it keeps the notes that neither
// says (the carried columns, notes cut to the limit).
void RangeProgress::Print_note(NoteKind kind, const std::string& line) {
    switch (kind) {
        case NoteKind::CarriedColumns:
        case NoteKind::EarlierResults:
        case NoteKind::NotesCut:
        case NoteKind::InputShape:
            Print_line(line);
            break;
        case NoteKind::RowRejected:
        case NoteKind::RowRejectedShown:
        case NoteKind::Summary:
            break;
    }
}

void RangeProgress::Update(const ProgressValue& value) {
    // The sink is tested first, so the throttle's clock moves on only for a value that is passed
    // on.
    if (onProgress_ && throttle_.Due(value.Seconds)) onProgress_(value, false);
}

void RangeProgress::Finish(const ProgressValue& value) {
    rows_ = value.Rows;
    // Goes past the throttle, so the closing value arrives however soon it follows the last one.
    if (onProgress_) onProgress_(value, true);
}

void RangeProgress::Row_rejected(std::uint64_t line, const std::string& id,
                                 const std::string& column, std::string_view message) {
    // The limit holds for the list alone: the count and the CSV below go on for every rejected
    // row. The list takes escaped texts, while the CSV is built from the texts as they came.
    if (rejected_ < static_cast<std::uint64_t>(BatchListedRows)) {
        listed_.push_back(
            {line, Escape_controls(id), Escape_controls(column), Escape_controls(message)});
    }
    ++rejected_;
    rejectedCsv_ += std::to_string(line);
    rejectedCsv_ += ',';
    Append_csv_text(rejectedCsv_, id, true);
    rejectedCsv_ += ',';
    Append_csv_text(rejectedCsv_, column, true);
    rejectedCsv_ += ',';
    Append_csv_field(rejectedCsv_, message);
    rejectedCsv_ += '\n';
}

void RangeProgress::Diagnose(const Diagnostic& diagnostic) {
    switch (diagnostic.Kind) {
        case DiagnosticKind::LongFormRead:
            longForm_ = true;
            break;
        case DiagnosticKind::IdsRepeated:
            // Assigned, not added: a later diagnostic of the same kind replaces the earlier count
            // and ids.
            idsRepeated_ = diagnostic.Count;
            firstRepeated_ = diagnostic.Ids;
            break;
        case DiagnosticKind::IdsEmpty:
            idsEmpty_ = diagnostic.Count;
            break;
        default:
            break;
    }
}

void RangeProgress::Id_counted(std::string_view id) {
    if (!keepIds_) return;
    // Writes seven bits at a time, the high bit saying that another byte follows. A length of 300
    // becomes 0xAC (44 with the high bit) and then 0x02. An empty id still writes one zero byte,
    // so it is counted too.
    for (std::size_t length = id.size();; length >>= 7) {
        countedIds_.push_back(static_cast<char>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
        if (length <= 0x7F) break;
    }
    countedIds_.append(id);
}

IdTally Tally_of_ranges(const std::vector<std::string_view>& countedIds) {
    IdTally tally;
    for (const std::string_view ids : countedIds) {
        std::size_t at = 0;
        while (at < ids.size()) {
            std::size_t length = 0;
            // Undoes Id_counted's packing: 0xAC gives 44, 0x02 shifted by 7 gives 256, together
            // 300. Each string has to hold whole ids, as a length never runs on into the next
            // string.
            for (int shift = 0; at < ids.size(); shift += 7) {
                const auto byte = static_cast<unsigned char>(ids[at++]);
                length |= static_cast<std::size_t>(byte & 0x7F) << shift;
                if ((byte & 0x80) == 0) break;
            }
            // Compared with what remains rather than by adding to at, a sum that a huge length
            // could overflow.
            if (length > ids.size() - at) throw std::invalid_argument("ids cut short");
            tally.Add(ids.substr(at, length));
            at += length;
        }
    }
    return tally;
}

void RangeProgress::Add_warning(const std::string& warning) {
    lines_.push_back("warning: " + Join_message_lines(warning));
}

namespace {

// Whether a phase has gone on long enough for its rate to say the time left.
bool Estimate_due(std::uint64_t done, std::uint64_t total, double seconds, double perSecond) {
    // The test of perSecond also protects the division by it in Phase_progress_text.
    return seconds >= BatchEstimateSeconds && total > 0 &&
           static_cast<double>(done) >= BatchEstimateShare * static_cast<double>(total) &&
           perSecond > 0;
}

// "12.3": bytes in megabytes (2^20) to a tenth, without the locale.
std::string Megabytes_text(std::uint64_t bytes) {
    // Adding 2^19, half a megabyte unit, before the shift rounds to the nearest tenth: 1000000
    // bytes give 10524288 >> 20 = 10, shown as 1.0.
    const std::uint64_t tenths = (bytes * 10 + (std::uint64_t{1} << 19)) >> 20;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string Phase_progress_text(PagePhase phase, std::uint64_t rows, std::uint64_t done,
                                std::uint64_t total, double seconds, double perSecond) {
    std::string text;
    switch (phase) {
        case PagePhase::Reading:
            text = Megabytes_text(done) + " of " + Megabytes_text(total) + " MB read";
            break;
        case PagePhase::Surveying:
            text = "finding the distinct entries, " + std::to_string(rows) +
                   (rows == 1 ? " row read" : " rows read");
            break;
        case PagePhase::Computing:
            text = std::to_string(done) + " of " + std::to_string(total) +
                   " distinct entries computed";
            break;
    }
    if (Estimate_due(done, total, seconds, perSecond)) {
        // The numbers are unsigned, so min keeps a done beyond total from wrapping to a huge time;
        // it gives 0:00 instead. With 40 of 100 done at 4 a second, 60 / 4 gives 0:15.
        text += ", " + Clock_text(static_cast<double>(total - std::min(done, total)) / perSecond) +
                " left";
    }
    return text;
}

std::string Ranges_progress_text(std::uint64_t rows, std::uint64_t bytesDone,
                                 std::uint64_t totalBytes, double seconds, double bytesPerSecond) {
    ProgressValue value = Progress_value(rows, bytesDone, totalBytes, seconds);
    const auto total = static_cast<double>(totalBytes);
    const auto done = static_cast<double>(bytesDone);
    // Written as a negation so that a rate that is not a number also counts as unknown. Until the
    // estimate is due, the row rate goes too and the text is the row count alone.
    if (seconds < BatchEstimateSeconds || totalBytes == 0 || done < BatchEstimateShare * total ||
        !(bytesPerSecond > 0)) {
        value.SecondsLeft.reset();
        value.RowsPerSecond.reset();
    } else {
        // Replaces the estimate of Progress_value, which rests on the average since the start; the
        // row rate shown beside it remains that average.
        value.SecondsLeft = std::max(0.0, total - done) / bytesPerSecond;
    }
    return Progress_text(value);
}

}  // namespace norav
