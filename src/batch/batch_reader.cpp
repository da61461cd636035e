/*
 * Collects records into batches and holds back a read failure until the rows before it are
 * delivered. Next() stores the caught exception in failure_ and throws it at once only if it has
 * no rows to return. Otherwise the following call throws it, without touching the source again.
 */
#include "batch/batch_reader.hpp"

#include <stdexcept>
#include <utility>

#include "tables/with_reason.hpp"

namespace norav {

namespace {

// What a row's cells hold in memory.
std::size_t Row_bytes(const InputRow& row) {
    std::size_t bytes = sizeof(InputRow) + row.Error.size();
    for (const std::string& cell : row.Cells) bytes += sizeof(std::string) + cell.size();
    for (const FormattedCell& cell : row.Formatted) {
        bytes += sizeof(FormattedCell) + cell.Cell.size() + cell.Stored.size() + cell.Shown.size() +
                 cell.Format.size();
    }
    return bytes;
}

}  // namespace

std::optional<InputBatch> BatchReader::Next() {
    if (failure_) std::rethrow_exception(failure_);
    InputBatch batch;
    batch.Rows.reserve(BatchRows);
    CsvRecord record;
    // The row takes the record's cells; one allocation gives the next record room for all.
    record.Fields.reserve(columns_);
    const auto next = [&] { return source_.Next(record); };
    try {
        // Both limits are tested before next(), so no record is taken and then dropped. The last
        // row may overshoot: at 1,000,000 bytes a row of 200,000 is still added, and 1,200,000
        // ends the batch.
        while (batch.Rows.size() < BatchRows && batch.Bytes < BatchBytes && next()) {
            // Set before the blank test, so a blank record also counts as the line reached.
            lastLine_ = record.Line;
            if (record.Blank) continue;
            batch.Rows.push_back(InputRow{record.Line, record.LastLine, std::move(record.Fields),
                                          std::move(record.Error), std::move(record.Formatted)});
            record.Formatted.clear();
            batch.Bytes += Row_bytes(batch.Rows.back());
            record.Fields = {};
            record.Fields.reserve(columns_);
        }
    } catch (const InputError&) {
        failure_ = std::current_exception();  // names its place and bound already
    } catch (const std::exception& e) {
        const auto* failed = dynamic_cast<const ReadError*>(&e);
        failure_ = std::make_exception_ptr(std::runtime_error(With_reason(
            std::string(e.what()) + " after the record on line " + std::to_string(lastLine_),
            failed != nullptr ? failed->Reason() : 0)));
    }
    batch.BytesRead = source_.Bytes_read();
    // Blank records do not end the loop, so no rows means that the source ended or failed.
    if (batch.Rows.empty()) {
        if (failure_) std::rethrow_exception(failure_);
        return std::nullopt;
    }
    return batch;
}

}  // namespace norav
