#include "cli/csv_reader.hpp"

#include <stdexcept>

namespace norav {

namespace {
constexpr std::size_t BufferBytes = 1 << 16;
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
    if (eof_) return false;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    const std::streamsize got = in_.gcount();
    if (in_.bad()) throw std::runtime_error("read error");
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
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
    record.Line = line_;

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
    auto append = [&](char ch) {
        if (kept >= MaxRecordBytes) {
            tooLong = true;
            return;
        }
        record.Fields.back().push_back(ch);
        ++kept;
    };
    auto endLine = [&](int c) {
        if (c == '\r' && Peek() == '\n') Get();
        ++line_;
    };
    const int delimiter = static_cast<unsigned char>(delimiter_);

    bool anyByte = kept > 0;
    bool fieldStart = kept == 0;
    for (;;) {
        int c = Get();
        if (c < 0) break;
        if (c == '\n' || c == '\r') {
            endLine(c);
            record.Blank = !anyByte;
            break;
        }
        anyByte = true;
        if (c == delimiter) {
            record.Fields.emplace_back();
            fieldStart = true;
            continue;
        }
        if (c == '"' && fieldStart) {
            // Quoted field: up to the closing quote, a doubled quote standing for one.
            bool closed = false;
            int previous = -1;
            while ((c = Get()) >= 0) {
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
            if (!closed) {
                if (record.Error.empty()) record.Error = "a quoted field is not closed";
                break;
            }
            const int next = Peek();
            if (next >= 0 && next != delimiter && next != '\n' && next != '\r' &&
                record.Error.empty()) {
                record.Error = "text after the closing quote of a field";
            }
            continue;
        }
        // Unquoted text; a quote inside it is taken as it stands.
        fieldStart = false;
        append(static_cast<char>(c));
    }
    if (tooLong && record.Error.empty()) {
        record.Error = "record longer than " + std::to_string(MaxRecordBytes) + " bytes";
    }
    return true;
}

}  // namespace norav
