/*
 * Turns decoded text into records one byte at a time. Bytes flow from the decoder through Fill
 * into a borrowed piece, then through Peek and Get to Next, which splits cells, or to Skip, which
 * passes whole lines. Both call Start first, so a "sep=" line is dealt with before anything is
 * counted or split. A fault confined to one record is put in its Error and reading goes on, while
 * invalid text and unbounded input throw. Line numbers move at line ends and inside quoted fields,
 * so the order of counting and looking ahead matters for messages.
 */
#include "tables/csv_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace norav {

namespace {

std::string Lines(std::uint64_t first, std::uint64_t last) {
    return "lines " + std::to_string(first) + " to " + std::to_string(last) +
           " are taken as one record";
}
}  // namespace

CsvReader::CsvReader(std::istream& in, char delimiter, TextEncoding encoding)
    : decoder_(in, encoding), delimiter_(delimiter) {}

// The text is not copied: text_ points into records, which must outlive the reader. Setting
// started_ and detected_ up front keeps Start and the delimiter search from touching a piece cut
// out of the middle of an input.
CsvReader::CsvReader(std::string_view records, char delimiter, std::uint64_t line)
    : decoder_(none_, TextEncoding::Utf8), delimiter_(delimiter) {
    text_ = records.data();
    end_ = records.size();
    started_ = true;
    detected_ = true;
    line_ = line;
}

char Detect_delimiter(std::string_view headerLine) {
    std::size_t counts[3] = {0, 0, 0};
    constexpr char Candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (const char c : headerLine) {
        // A doubled quote flips the state twice and so leaves it as it was. The break below is
        // reached only outside quotes, so a header name holding a line break does not end the
        // count.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (int i = 0; i < 3; ++i) counts[i] += c == Candidates[i] ? 1 : 0;
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        // Strictly greater, so a tie stays with the earlier candidate. "a;b;c,d" counts one comma
        // and two semicolons and gives ';', while "a;b,c" gives ','.
        if (counts[i] > counts[best]) best = i;
    }
    return Candidates[best];
}

char CsvReader::Detect() const {
    return Detect_delimiter(std::string_view(text_ + pos_, end_ - pos_));
}

// Replaces the used-up piece with the decoder's next one, so call it only when pos_ has reached
// end_. An empty piece means the end and sets eof_, after which the decoder is not asked again.
bool CsvReader::Fill(bool quiet) {
    // A failure is remembered, so whatever a quiet call held back is thrown here on the next call,
    // and again on later ones.
    if (!invalid_.empty()) throw InputError(invalid_, invalidRemedy_);
    if (eof_) return false;
    std::string_view piece;
    try {
        piece = decoder_.Next();
    } catch (const EncodingError& e) {
        // The decoder is ahead of the records; the line is where the reading has got to.
        invalid_ = "line " + std::to_string(line_) + ", " + e.what();
        invalidRemedy_ = e.Suggested();
        if (quiet) return false;
        throw InputError(invalid_, invalidRemedy_);
    }
    text_ = piece.data();
    pos_ = 0;
    end_ = piece.size();
    if (end_ == 0) eof_ = true;
    return end_ > 0;
}

std::uint64_t CsvReader::Bytes_read() const {
    const std::uint64_t start = decoder_.Piece_start();
    // With no text in hand there is no proportion to take, and the division below would be by
    // zero. Otherwise a piece covering input bytes 1000 to 3000 of which half the text is taken
    // gives 2000.
    if (end_ == 0) return decoder_.Piece_end();
    return start + (decoder_.Piece_end() - start) * pos_ / end_;
}

int CsvReader::Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    // The cast keeps bytes from 0x80 up positive, so that none of them can be mistaken for the -1
    // of the end.
    return static_cast<unsigned char>(text_[pos_]);
}

int CsvReader::Get() {
    const int c = Peek();
    if (c >= 0) {
        ++pos_;
        // Next measures a record's raw length by the growth of this count, so text must be
        // consumed through Get and not by moving pos_.
        ++taken_;
    }
    return c;
}

// Whether an LF follows a CR is asked without failing: text that is not valid after the CR
// is the next line's, and fails when that line is read.
void CsvReader::End_line(int c) {
    // Counted before looking past a CR, because Fill puts line_ into its message and invalid text
    // found there belongs to the following line. CR LF moves the count once.
    ++line_;
    if (c != '\r' || (pos_ == end_ && !Fill(true))) return;
    if (text_[pos_] == '\n') Get();
}

void CsvReader::Start() {
    if (started_) return;
    started_ = true;
    if (Peek() < 0) return;
    const std::string_view head(text_ + pos_, end_ - pos_);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // The prefix is matched in either letter case, by ASCII arithmetic that no locale can change.
    if (head.size() < 5 || lower(head[0]) != 's' || lower(head[1]) != 'e' ||
        lower(head[2]) != 'p' || head[3] != '=') {
        return;
    }
    const char asked = head[4];
    if (asked == '\r' || asked == '\n') return;
    // More text after the fifth character means an ordinary header, such as "sep=abc", which is
    // left untaken for Next.
    if (head.size() > 5 && head[5] != '\r' && head[5] != '\n') return;
    if (asked != ',' && asked != ';' && asked != '\t') {
        throw InputError(std::string("line 1 (\"sep=") + asked +
                         "\") asks for that character between cells; norav-score reads ',', "
                         "';' or tab between cells");
    }
    // A delimiter given by the caller wins over the one asked for here, but the line is consumed
    // either way.
    if (delimiter_ == DetectDelimiter) delimiter_ = asked;
    for (int i = 0; i < 5; ++i) Get();
    const int c = Get();
    if (c == '\r' || c == '\n') End_line(c);
}

void CsvReader::Skip(std::uint64_t lines) {
    // Run first so that a "sep=" line is not one of the lines counted: Skip(2) then passes the two
    // lines after it.
    Start();
    std::uint64_t lineBytes = 0;
    while (lines > 0) {
        const int c = Get();
        if (c < 0) return;
        if (c == '\n' || c == '\r') {
            End_line(c);
            --lines;
            lineBytes = 0;
        } else if (++lineBytes >= MaxRawRecordBytes) {
            throw RecordBoundError("line " + std::to_string(line_) +
                                   ": the line does not end within " +
                                   std::to_string(MaxRawRecordBytes >> 20) + " MiB");
        }
    }
}

// Returns false only when no byte is left. A malformed record still returns true with Error set,
// so callers must look at Error before using Fields.
bool CsvReader::Next(CsvRecord& record) {
    record.Fields.clear();
    record.Error.clear();
    record.Blank = false;
    // Renumbered after the first record, not after lines skipped before it.
    if (firstRead_ && lineAfterFirst_ != 0) {
        // With a one-line header, renumbering from 5000 makes this true, while renumbering from 2
        // leaves the count as it was and the flag false.
        laterRange_ = lineAfterFirst_ != line_;
        line_ = lineAfterFirst_;
        lineAfterFirst_ = 0;
    }
    firstRead_ = true;
    record.Line = line_;
    record.LastLine = line_;

    Start();
    // Comes after Start, so a "sep=" line has already settled the delimiter, and after any Skip,
    // so titles above the header are not counted.
    if (!detected_) {
        detected_ = true;
        // The header line is in the piece (unless it is longer than the piece, when its start
        // decides).
        if (delimiter_ == DetectDelimiter) {
            Peek();
            delimiter_ = Detect();
        }
    }
    // Tested before a field is added, so a line break at the very end of the input does not yield
    // one more empty record.
    if (Peek() < 0) return false;
    record.Fields.emplace_back();

    std::size_t kept = 0;
    bool tooLong = false;
    bool tooMany = false;
    const std::uint64_t recordStart = taken_;
    std::uint64_t openQuoteLine = 0;  // while inside a quoted field
    // Every byte of the record comes through here, so that no shape of input escapes the bound.
    auto take = [&] {
        if (taken_ - recordStart >= MaxRawRecordBytes) {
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
        // Without this, the text of fields past the limit would run on into the last field kept.
        if (tooMany) return;  // the field is not kept
        if (kept >= MaxRecordBytes) {
            tooLong = true;
            return;
        }
        record.Fields.back().push_back(ch);
        ++kept;
    };
    auto newField = [&] {
        // The field after the last allowed one sets the flag and adds nothing, but the parsing
        // goes on to find where the record ends.
        if (record.Fields.size() >= MaxRecordFields) {
            tooMany = true;
            return;
        }
        record.Fields.emplace_back();
    };
    const int delimiter = static_cast<unsigned char>(delimiter_);

    bool anyByte = false;
    bool fieldStart = true;
    bool endedOnBreak = false;
    for (;;) {
        int c = take();
        if (c < 0) break;
        if (c == '\n' || c == '\r') {
            End_line(c);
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
        // A quote opens a quoted field only as its first character; in ab"c" the quotes are
        // ordinary text.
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
                        // This second quote goes past take, but Get counts it, so the bound sees
                        // it on the next byte. "a""b" gives a"b.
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
            // Only a delimiter, a line end or the end of the input may follow a closing quote.
            // Otherwise the rest is still appended to the same field, so "ab"c is kept as abc with
            // the error set.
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
    // A quoting error is kept in preference to the size limits, since a stray quote can swallow
    // many lines and be what made the record too large.
    if (tooMany && record.Error.empty()) {
        record.Error = "record of more than " + std::to_string(MaxRecordFields) + " fields";
    }
    if (tooLong && record.Error.empty()) {
        record.Error = "record longer than " + std::to_string(MaxRecordBytes) + " bytes";
    }
    return true;
}

}  // namespace norav
