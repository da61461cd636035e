#include "cli/csv_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace norav {

namespace {
constexpr std::size_t BufferBytes = 1 << 16;

std::string Lines(std::uint64_t first, std::uint64_t last) {
    return "lines " + std::to_string(first) + " to " + std::to_string(last) +
           " are taken as one record";
}
}  // namespace

CsvReader::CsvReader(std::istream& in, char delimiter)
    : in_(in), buffer_(BufferBytes), delimiter_(delimiter) {}

char Detect_delimiter(std::string_view headerLine) {
    std::size_t counts[3] = {0, 0, 0};
    constexpr char Candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (const char c : headerLine) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (int i = 0; i < 3; ++i) counts[i] += c == Candidates[i] ? 1 : 0;
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (counts[i] > counts[best]) best = i;
    }
    return Candidates[best];
}

char CsvReader::Detect() const {
    return Detect_delimiter(std::string_view(buffer_.data() + pos_, end_ - pos_));
}

bool CsvReader::Fill() {
    if (failed_) {
        // The bytes the failing read gave have been taken; now the failure, with its reason.
        errno = readErrno_;
        throw std::runtime_error("read error");
    }
    if (eof_) return false;
    // Straight from the stream buffer, a piece at a time: a read that fails (the buffer throws)
    // then still leaves the bytes read before it, which istream::read would drop with its count.
    std::streambuf* const source = in_.rdbuf();
    std::size_t got = 0;
    try {
        while (source != nullptr && got < buffer_.size()) {
            if (std::streambuf::traits_type::eq_int_type(source->sgetc(),
                                                         std::streambuf::traits_type::eof())) {
                break;
            }
            // What the buffer holds now; taking no more than that reads nothing from the device.
            const std::streamsize held = source->in_avail();
            const auto room = static_cast<std::streamsize>(buffer_.size() - got);
            const std::streamsize taken =
                source->sgetn(buffer_.data() + got, held > 0 ? std::min(held, room) : 1);
            if (taken <= 0) break;
            got += static_cast<std::size_t>(taken);
        }
    } catch (...) {
        const int error = errno;
        if (got == 0) throw std::runtime_error("read error");
        failed_ = true;
        readErrno_ = error;
    }
    pos_ = 0;
    end_ = got;
    if (end_ == 0) eof_ = true;
    return end_ > 0;
}

int CsvReader::Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

int CsvReader::Get() {
    const int c = Peek();
    if (c >= 0) {
        ++pos_;
        ++bytesRead_;
    }
    return c;
}

bool CsvReader::Next(CsvRecord& record) {
    record.Fields.clear();
    record.Error.clear();
    record.Blank = false;
    if (started_ && lineAfterFirst_ != 0) {
        line_ = lineAfterFirst_;
        lineAfterFirst_ = 0;
    }
    record.Line = line_;
    record.LastLine = line_;

    if (!started_) {
        started_ = true;
        // Skip a complete byte-order mark. Bytes of a partial one are ordinary text (none of
        // them is a quote, comma or line end) and start the first field.
        std::string head;
        for (const int b : {0xEF, 0xBB, 0xBF}) {
            if (Peek() != b) break;
            head.push_back(static_cast<char>(Get()));
        }
        if (!head.empty() && head.size() < 3) record.Fields.emplace_back(std::move(head));
        // The header line is in the buffer (unless it is longer than the buffer, when its start
        // decides).
        if (delimiter_ == DetectDelimiter) {
            Peek();
            delimiter_ = Detect();
        }
    }
    if (record.Fields.empty()) {
        if (Peek() < 0) return false;
        record.Fields.emplace_back();
    }

    std::size_t kept = record.Fields.back().size();
    bool tooLong = false;
    bool tooMany = false;
    const std::uint64_t recordStart = bytesRead_ - kept;
    std::uint64_t openQuoteLine = 0;  // while inside a quoted field
    // Every byte of the record comes through here, so that no shape of input escapes the bound.
    auto take = [&] {
        if (bytesRead_ - recordStart >= MaxRawRecordBytes) {
            std::string message = "line " + std::to_string(record.Line) +
                                  ": the record does not end within " +
                                  std::to_string(MaxRawRecordBytes >> 20) + " MiB";
            if (openQuoteLine != 0) {
                message +=
                    " (a quote opened on line " + std::to_string(openQuoteLine) + " is not closed)";
            }
            throw RecordBoundError(message);
        }
        return Get();
    };
    auto append = [&](char ch) {
        if (tooMany) return;  // the field is not kept
        if (kept >= MaxRecordBytes) {
            tooLong = true;
            return;
        }
        record.Fields.back().push_back(ch);
        ++kept;
    };
    auto newField = [&] {
        if (record.Fields.size() >= MaxRecordFields) {
            tooMany = true;
            return;
        }
        record.Fields.emplace_back();
    };
    auto endLine = [&](int c) {
        if (c == '\r' && Peek() == '\n') Get();
        ++line_;
    };
    const int delimiter = static_cast<unsigned char>(delimiter_);

    bool anyByte = kept > 0;
    bool fieldStart = kept == 0;
    bool endedOnBreak = false;
    for (;;) {
        int c = take();
        if (c < 0) break;
        if (c == '\n' || c == '\r') {
            endLine(c);
            endedOnBreak = true;
            record.Blank = !anyByte;
            break;
        }
        anyByte = true;
        if (c == delimiter) {
            newField();
            fieldStart = true;
            continue;
        }
        if (c == '"' && fieldStart) {
            // Quoted field: up to the closing quote, a doubled quote standing for one.
            bool closed = false;
            int previous = -1;
            openQuoteLine = line_;
            while ((c = take()) >= 0) {
                // A line break inside the field still moves the line count: CR LF, LF, lone CR.
                if (c == '\r' || (c == '\n' && previous != '\r')) ++line_;
                previous = c;
                if (c == '"') {
                    if (Peek() == '"') {
                        Get();
                        append('"');
                        continue;
                    }
                    closed = true;
                    break;
                }
                append(static_cast<char>(c));
            }
            fieldStart = false;
            const std::uint64_t opened = openQuoteLine;
            openQuoteLine = 0;
            if (!closed) {
                // The lines after the opening quote are not records of their own: say which.
                const bool endsOnBreak = previous == '\n' || previous == '\r';
                const std::uint64_t lastLine = endsOnBreak ? line_ - 1 : line_;
                if (record.Error.empty()) {
                    record.Error = lastLine > opened
                                       ? "a quote opened on line " + std::to_string(opened) +
                                             " is not closed before the end of the input; " +
                                             Lines(record.Line, lastLine)
                                       : "a quoted field is not closed";
                }
                record.LastLine = lastLine;
                return true;
            }
            const int next = Peek();
            if (next >= 0 && next != delimiter && next != '\n' && next != '\r' &&
                record.Error.empty()) {
                record.Error = line_ > opened ? "a quote opened on line " + std::to_string(opened) +
                                                    " is closed only on line " +
                                                    std::to_string(line_) + ", before text"
                                              : "text after the closing quote of a field";
            }
            continue;
        }
        // Unquoted text; a quote inside it is taken as it stands.
        fieldStart = false;
        append(static_cast<char>(c));
    }
    record.LastLine = endedOnBreak ? line_ - 1 : line_;
    if (!record.Error.empty() && record.LastLine > record.Line) {
        record.Error += "; " + Lines(record.Line, record.LastLine);
    }
    if (tooMany && record.Error.empty()) {
        record.Error = "record of more than " + std::to_string(MaxRecordFields) + " fields";
    }
    if (tooLong && record.Error.empty()) {
        record.Error = "record longer than " + std::to_string(MaxRecordBytes) + " bytes";
    }
    return true;
}

}  // namespace norav
