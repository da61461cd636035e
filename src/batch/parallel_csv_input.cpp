/*
 * Cuts a CSV file into pieces of whole records, so that splitting them into cells can be done
 * separately. Next calls Scan on the buffer and reads more of the file until a piece ends, then
 * passes its text on with the line it starts on; Parse_records later turns that text into rows.
 * Meanwhile csv_ is left standing where Open found it. That is what lets Fall_back replay the
 * delivered part through it and have rows_ finish the input.
 */
#include "batch/parallel_csv_input.hpp"

#include <string_view>
#include <utility>

#include "tables/text_decoder.hpp"

namespace norav {

namespace {

// What one read takes from the file.
constexpr std::size_t ReadBytes = std::size_t{64} << 10;

}  // namespace

std::unique_ptr<ParallelCsvInput> ParallelCsvInput::Open(RecordSource& source, BatchReader& rows,
                                                         const BatchOptions& options,
                                                         std::size_t pieceBytes) {
    auto* const csv = dynamic_cast<CsvReader*>(&source);
    if (csv == nullptr || options.Threads < 2 || options.RangeFirstLine != 0 ||
        options.InputPath.empty() || csv->Input_encoding() != TextEncoding::Utf8 || csv->Failed() ||
        rows.Stopped()) {
        return nullptr;
    }
    // A second stream on the same file, opened as binary so that byte offsets hold, starts at the
    // offset csv has reached.
    std::ifstream file(options.InputPath, std::ios::binary);
    if (file) file.seekg(static_cast<std::streamoff>(csv->Input_offset()));
    if (!file) return nullptr;
    return std::make_unique<ParallelCsvInput>(*csv, rows, std::move(file), pieceBytes);
}

ParallelCsvInput::ParallelCsvInput(CsvReader& csv, BatchReader& rows, std::ifstream file,
                                   std::size_t pieceBytes)
    : csv_(csv),
      rows_(rows),
      file_(std::move(file)),
      delimiter_(csv.Delimiter()),
      pieceBytes_(pieceBytes),
      offset_(csv.Input_offset()),
      line_(csv.Line()),
      scanLine_(line_),
      recordLine_(line_) {}

// The CsvReader's rules for where a record ends: at a line break (CR LF, LF or a lone CR)
// outside quotes, where a quote opens a quoted cell only at the start of a cell and a doubled
// quote inside one stands for a quote. Lines are counted as it counts them, inside quotes too.
bool ParallelCsvInput::Scan() {
    const std::size_t size = buffer_.size();
    std::size_t i = scanned_;
    std::uint64_t line = scanLine_;
    State state = state_;
    char previous = previous_;
    bool found = false;
    while (i < size) {
        const char c = buffer_[i];
        if (state == State::Quoted) {
            if (c == '"') {
                state = State::QuoteInQuoted;
            } else if (c == '\r' || (c == '\n' && previous != '\r')) {
                // A CR LF inside quotes counts as one line: the CR counts, and the LF is skipped
                // because previous is the CR, even when the two came in separate reads.
                ++line;
            }
            previous = c;
            ++i;
            continue;
        }
        if (state == State::QuoteInQuoted && c == '"') {
            state = State::Quoted;
            previous = c;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            std::size_t next = i + 1;
            if (c == '\r') {
                // Leaving the CR unscanned makes the next call look at it again with more text;
                // cutting here could leave its LF to open the next piece as a blank line.
                if (next == size && !end_) break;  // an LF may follow
                if (next < size && buffer_[next] == '\n') ++next;
            }
            ++line;
            state = State::FieldStart;
            previous = buffer_[next - 1];
            i = next;
            recordStart_ = i;
            recordLine_ = line;
            // With pieceBytes_ at 10 and records ending at 6 and 13, the cut falls at 13.
            if (i >= pieceBytes_) {
                found = true;
                break;
            }
            continue;
        }
        if (c == delimiter_) {
            state = State::FieldStart;
        } else if (c == '"' && state == State::FieldStart) {
            state = State::Quoted;
        } else {
            state = State::Unquoted;
        }
        previous = c;
        ++i;
    }
    scanned_ = i;
    scanLine_ = line;
    state_ = state;
    previous_ = previous;
    if (found) cut_ = i;
    return found;
}

std::optional<InputBatch> ParallelCsvInput::Next() {
    if (fallen_) return rows_.Next();
    while (!Scan()) {
        // The CsvReader stops at such a record, and says where.
        if (buffer_.size() - recordStart_ + 2 >= CsvReader::MaxRawRecordBytes) return Fall_back();
        if (end_) {
            if (buffer_.empty()) return std::nullopt;
            cut_ = buffer_.size();
            break;
        }
        const std::size_t had = buffer_.size();
        buffer_.resize(had + ReadBytes);
        file_.read(buffer_.data() + had, static_cast<std::streamsize>(ReadBytes));
        const auto got = static_cast<std::size_t>(file_.gcount());
        buffer_.resize(had + got);
        if (file_.bad()) return Fall_back();
        // Even now Scan runs once more, because a CR held back at the end of the buffer can be
        // settled.
        if (got == 0) end_ = true;
    }
    const std::string_view piece(buffer_.data(), cut_);
    // A piece ends after a line break or at the end of the file, so the cut never splits a
    // character. The check comes before offset_ moves, so Fall_back replays up to the start of
    // this piece.
    if (Valid_utf8_length(piece) != cut_) return Fall_back();
    InputBatch batch;
    batch.Unparsed = RecordText{std::string(piece), line_, delimiter_};
    // Bytes is this piece alone, BytesRead the position in the file: from offset 1000 a piece of
    // 300 gives 300 and 1300.
    batch.Bytes = cut_;
    offset_ += cut_;
    batch.BytesRead = offset_;
    buffer_.erase(0, cut_);
    scanned_ = 0;
    recordStart_ = 0;
    line_ = scanLine_;
    recordLine_ = scanLine_;
    return batch;
}

// The CsvReader passes over the records handed on already, then reads the rest as it would
// have read the whole.
std::optional<InputBatch> ParallelCsvInput::Fall_back() {
    // Once set, each later Next goes to rows_. When pieces have been handed on, offset_ is a
    // record end, so the replay below can stop exactly there.
    fallen_ = true;
    file_.close();
    buffer_ = {};
    CsvRecord record;
    while (csv_.Input_offset() < offset_ && csv_.Next(record)) rows_.Passed(record.Line);
    return rows_.Next();
}

void Parse_records(InputBatch& batch, std::size_t columns) {
    if (!batch.Unparsed) return;
    const RecordText records = std::move(*batch.Unparsed);
    batch.Unparsed.reset();
    // Starting at the piece's first line gives the rows their line numbers in the file.
    CsvReader reader(records.Text, records.Delimiter, records.Line);
    CsvRecord record;
    record.Fields.reserve(columns);
    while (reader.Next(record)) {
        if (record.Blank) continue;
        batch.Rows.push_back(InputRow{
            record.Line, record.LastLine, std::move(record.Fields), std::move(record.Error), {}});
        record.Fields = {};
        record.Fields.reserve(columns);
    }
}

}  // namespace norav
