#include "tables/csv_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ios>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "support/failing_input.hpp"

namespace norav::tests {
namespace {

using namespace std::string_literals;

struct Read {
    std::vector<std::vector<std::string>> Records;
    std::vector<std::string> Errors;
    std::vector<bool> Blank;
};

Read Read_all(const std::string& text) {
    std::istringstream in(text);
    CsvReader reader(in);
    Read result;
    CsvRecord record;
    while (reader.Next(record)) {
        result.Records.push_back(record.Fields);
        result.Errors.push_back(record.Error);
        result.Blank.push_back(record.Blank);
    }
    EXPECT_EQ(reader.Bytes_read(), text.size());
    return result;
}

using Records = std::vector<std::vector<std::string>>;

TEST(CsvReader, WellFormedInputs) {
    const struct {
        std::string Text;
        Records Expected;
    } cases[] = {
        {"", {}},
        {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {",,\n", {{"", "", ""}}},
        {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
        {"\"line 1\r\nline 2\nline 3\rend\",2\n", {{"line 1\r\nline 2\nline 3\rend", "2"}}},
        {"\"\",\"\"\n", {{"", ""}}},
        {"5\"6,x\n", {{"5\"6", "x"}}},  // a quote inside unquoted text stands as it is
        {"\xEF\xBB\xBFid,notes\n", {{"id", "notes"}}},
        {"\xEF\xBB\xBF\"id\"\n", {{"id"}}},
        {"a\xEF\xBB\xBF\n", {{"a\xEF\xBB\xBF"}}},  // a mark counts only at the very start
        {"\"a\"\n", {{"a"}}},
    };
    for (const auto& c : cases) {
        const Read read = Read_all(c.Text);
        EXPECT_EQ(read.Records, c.Expected) << c.Text;
        for (const std::string& error : read.Errors) EXPECT_EQ(error, "") << c.Text;
    }
}

// Records are UTF-8 whatever the input's encoding; the line of text that is not valid is where
// the reading has got to, counting line breaks in quoted cells and a CR before it.
TEST(CsvReader, TextIsDecodedAndInvalidTextNamesItsLine) {
    const struct {
        std::string Text;
        TextEncoding Encoding;
        Records Expected;  // before the error
        std::string Error;
    } cases[] = {
        {"id,n\nJos\xE9,1\n", TextEncoding::Windows1252, {{"id", "n"}, {"Jos\xC3\xA9", "1"}}, ""},
        {"\xFF\xFEi\0d\0\t\0x\0\r\0\n\0"
         "1\0\t\0"
         "2\0"s,
         TextEncoding::Detect,
         {{"id", "x"}, {"1", "2"}},
         ""},
        {"id,n\nJos\xE9,1\n",
         TextEncoding::Detect,
         {{"id", "n"}},
         "line 2, byte offset 8: the byte 0xE9 is not valid UTF-8"},
        {"id,n\n\"a\r\nb\xE9\",1\n",
         TextEncoding::Detect,
         {{"id", "n"}},
         "line 3, byte offset 10: the byte 0xE9"},
        {"id,n\r\xE9", TextEncoding::Detect, {{"id", "n"}}, "line 2, byte offset 5:"},
        {"\xEF\xBBx\n", TextEncoding::Detect, {}, "line 1, byte offset 0: the byte 0xEF"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        CsvReader reader(in, CsvReader::DetectDelimiter, c.Encoding);
        Records records;
        std::string error;
        Remedy remedy;
        CsvRecord record;
        try {
            while (reader.Next(record)) records.push_back(record.Fields);
        } catch (const InputError& e) {
            error = e.what();
            remedy = e.Suggested();
        }
        EXPECT_EQ(records, c.Expected) << c.Text;
        if (c.Error.empty()) {
            EXPECT_EQ(error, "") << c.Text;
            EXPECT_EQ(reader.Bytes_read(), c.Text.size()) << c.Text;  // input bytes, not text
        } else {
            EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
            EXPECT_EQ(remedy.Kind, RemedyKind::Encoding) << error;
            EXPECT_EQ(remedy.Value, "windows-1252") << error;
        }
    }
}

// A first line "sep=" and a delimiter gives the delimiter (unless one is given) and is no
// record; lines skipped above the header are lines, whatever quotes they hold, and the delimiter
// comes from the line after them.
TEST(CsvReader, SepLineAndSkippedLines) {
    const struct {
        std::string Text;
        char Given;
        std::uint64_t Skip;
        Records Expected;
        std::vector<std::uint64_t> Lines;
    } cases[] = {
        {"sep=;\na;b\n1,5;2\n", CsvReader::DetectDelimiter, 0, {{"a", "b"}, {"1,5", "2"}}, {2, 3}},
        {"SEP=,\r\na;b,c\n", CsvReader::DetectDelimiter, 0, {{"a;b", "c"}}, {2}},
        {"sep=\t\na\tb;c\n", CsvReader::DetectDelimiter, 0, {{"a", "b;c"}}, {2}},
        {"sep=;", CsvReader::DetectDelimiter, 0, {}, {}},
        {"\xEF\xBB\xBFsep=;\na;b\n", CsvReader::DetectDelimiter, 0, {{"a", "b"}}, {2}},
        {"sep=;\na;b,c\n", ',', 0, {{"a;b", "c"}}, {2}},                    // the option wins
        {"sep=;x\n", CsvReader::DetectDelimiter, 0, {{"sep=", "x"}}, {1}},  // no sep line
        {"a, b, c\nid;x\n1;2\n", CsvReader::DetectDelimiter, 1, {{"id", "x"}, {"1", "2"}}, {2, 3}},
        {"\"open title\r\n,,\rid,x\n1,2\n",
         CsvReader::DetectDelimiter,
         2,
         {{"id", "x"}, {"1", "2"}},
         {3, 4}},
        {"sep=;\ntitle\nid;x\n", CsvReader::DetectDelimiter, 1, {{"id", "x"}}, {3}},
        {"only\n", CsvReader::DetectDelimiter, 3, {}, {}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        CsvReader reader(in, c.Given);
        reader.Skip(c.Skip);
        Records records;
        std::vector<std::uint64_t> lines;
        CsvRecord record;
        while (reader.Next(record)) {
            records.push_back(record.Fields);
            lines.push_back(record.Line);
        }
        EXPECT_EQ(records, c.Expected) << c.Text;
        EXPECT_EQ(lines, c.Lines) << c.Text;
    }
    std::istringstream pipe("sep=|\na|b\n");
    CsvReader reader(pipe, CsvReader::DetectDelimiter);
    CsvRecord record;
    try {
        reader.Next(record);
        ADD_FAILURE() << "sep=| is read";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "line 1 (\"sep=|\") asks for that character between cells; norav-score reads "
                  "',', ';' or tab between cells");
    }
}

TEST(CsvReader, BlankLinesAreFlagged) {
    const Read read = Read_all("a\n\n\r\n,\nb\n");
    ASSERT_EQ(read.Records.size(), 5u);
    EXPECT_EQ(read.Blank, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(read.Records[3], (std::vector<std::string>{"", ""}));
}

TEST(CsvReader, MalformedRecordIsReportedAndReadingGoesOn) {
    const Read after = Read_all("\"ab\"cd,e\nnext\n");
    ASSERT_EQ(after.Records.size(), 2u);
    EXPECT_EQ(after.Errors[0], "text after the closing quote of a field");
    EXPECT_EQ(after.Records[0], (std::vector<std::string>{"abcd", "e"}));
    EXPECT_EQ(after.Records[1], (std::vector<std::string>{"next"}));
    EXPECT_EQ(after.Errors[1], "");

    const Read open = Read_all("ok\n\"never closed,\nmore\n");
    ASSERT_EQ(open.Records.size(), 2u);
    EXPECT_EQ(open.Errors[1],
              "a quote opened on line 2 is not closed before the end of the input; lines 2 to 3 "
              "are taken as one record");
}

// A quote left open takes the lines after it into one record; the message names them, and the
// record after the closing quote is read as a record again. Quoted cells holding line breaks as
// they should are no error.
TEST(CsvReader, QuoteLeftOpenNamesTheLinesItTook) {
    const struct {
        std::string Text;
        std::vector<std::uint64_t> Lines;
        std::vector<std::uint64_t> LastLines;
        std::vector<std::string> Errors;
    } cases[] = {
        {"h\nP1,1\nP2,\"2\nP3,3\nP4,4\"x\nP5,5\n",
         {1, 2, 3, 6},
         {1, 2, 5, 6},
         {"", "",
          "a quote opened on line 3 is closed only on line 5, before text; lines 3 to 5 "
          "are taken as one record",
          ""}},
        {"h\r\nP1,\"2\r\nP2,3\r\nP3,4\r\n",
         {1, 2},
         {1, 4},
         {"",
          "a quote opened on line 2 is not closed before the end of the input; lines 2 to 4 "
          "are taken as one record"}},
        {"h\nP1,\"2\nP2,3",
         {1, 2},
         {1, 3},
         {"",
          "a quote opened on line 2 is not closed before "
          "the end of the input; lines 2 to 3 are taken as "
          "one record"}},
        {"h\nP1,\"open", {1, 2}, {1, 2}, {"", "a quoted field is not closed"}},
        {"h\n\"ab\"c\n", {1, 2}, {1, 2}, {"", "text after the closing quote of a field"}},
        // Well formed: the record ends where its quoted cell does.
        {"h\nP1,\"a\nP2\",b\nP3\n", {1, 2, 4}, {1, 3, 4}, {"", "", ""}},
        {"h\n\"a\r\nb\r\nc\"\r\nx", {1, 2, 5}, {1, 4, 5}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        CsvReader reader(in);
        std::vector<std::uint64_t> lines;
        std::vector<std::uint64_t> lastLines;
        std::vector<std::string> errors;
        CsvRecord record;
        while (reader.Next(record)) {
            lines.push_back(record.Line);
            lastLines.push_back(record.LastLine);
            errors.push_back(record.Error);
        }
        EXPECT_EQ(lines, c.Lines) << c.Text;
        EXPECT_EQ(lastLines, c.LastLines) << c.Text;
        EXPECT_EQ(errors, c.Errors) << c.Text;
    }
}

// What one record may cost is bounded in fields as well as in bytes: a record over either bound
// is kept in part and reported, and the next record is read as usual.
TEST(CsvReader, RecordOverTheFieldBoundIsCutAndReported) {
    const std::size_t max = CsvReader::MaxRecordFields;
    const std::string tooMany = "record of more than " + std::to_string(max) + " fields";
    const struct {
        std::string Record;
        std::size_t Fields;  // kept
        std::string Error;
    } cases[] = {
        {std::string(max - 1, ','), max, ""},
        {std::string(max, ','), max, tooMany},
        {"id" + std::string(10'000'000, ','), max, tooMany},
        // Text in the fields past the bound goes nowhere: not into the last field kept.
        {std::string(max - 1, ',') + "last,x,y,z", max, tooMany},
        {std::string(max + 5, ';'), 1, ""},                // not the delimiter
        {"\"" + std::string(2 * max, ',') + "\"", 1, ""},  // quoted delimiters are text
    };
    for (const auto& c : cases) {
        const Read read = Read_all("h\n" + c.Record + "\nnext,1\n");
        ASSERT_EQ(read.Records.size(), 3u) << c.Record.size();
        EXPECT_EQ(read.Records[1].size(), c.Fields) << c.Record.size();
        EXPECT_EQ(read.Errors[1], c.Error) << c.Record.size();
        if (c.Record.ends_with("x,y,z")) {
            EXPECT_EQ(read.Records[1].back(), "last");
        }
        EXPECT_EQ(read.Records[2], (std::vector<std::string>{"next", "1"}));
        EXPECT_EQ(read.Errors[2], "");
    }
}

// Gives a text, then `count` copies of one byte, then a tail; as endless as /dev/zero when the
// count is huge, without holding the bytes.
class RepeatedInput : public std::streambuf {
  public:
    RepeatedInput(std::string head, char filler, std::uint64_t count, std::string tail)
        : head_(std::move(head)), chunk_(1 << 16, filler), left_(count), tail_(std::move(tail)) {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

  protected:
    int_type underflow() override {
        if (left_ > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, chunk_.size()));
            left_ -= n;
            setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
        } else if (!tailGiven_) {
            tailGiven_ = true;
            setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
        }
        return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

  private:
    std::string head_;
    std::string chunk_;
    std::uint64_t left_;
    std::string tail_;
    bool tailGiven_ = false;
};

// A record that does not end within the raw bound stops the reading with a message naming its
// line and the bound, after the records before it; one that ends just inside it is an ordinary
// (overlong) record.
TEST(CsvReader, RecordThatDoesNotEndWithinTheBoundStopsTheReading) {
    const std::uint64_t bound = CsvReader::MaxRawRecordBytes;
    const struct {
        std::string Head;
        char Filler;
        std::uint64_t Count;
        std::string Message;  // empty: the record ends and "next" follows
    } cases[] = {
        {"h\na\n", '\0', bound, "line 3: the record does not end within 64 MiB"},
        {"h\na\n", 'x', bound + 100, "line 3: the record does not end within 64 MiB"},
        {"h\na\n", ',', bound, "line 3: the record does not end within 64 MiB"},
        {"h\na\n\"", '\n', bound,
         "line 3: the record does not end within 64 MiB (a quote opened on line 3 is not "
         "closed)"},
        {"", '\0', bound + 1, "line 1: the record does not end within 64 MiB"},
        {"h\na\n", '\0', bound - 1, ""},
    };
    for (const auto& c : cases) {
        RepeatedInput source(c.Head, c.Filler, c.Count, "\nnext\n");
        std::istream in(&source);
        CsvReader reader(in);
        std::vector<std::string> firsts;
        CsvRecord record;
        std::string message;
        try {
            while (reader.Next(record)) firsts.push_back(record.Fields.at(0).substr(0, 4));
        } catch (const RecordBoundError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.Message) << c.Filler << " " << c.Count;
        if (c.Message.empty()) {
            EXPECT_EQ(firsts, (std::vector<std::string>{"h", "a", std::string(4, '\0'), "next"}));
        } else if (!c.Head.empty()) {
            EXPECT_EQ(firsts, (std::vector<std::string>{"h", "a"})) << c.Filler;
        }
    }
}

// A read that fails part of the way gives the records complete in the bytes it did read, then
// the failure with the system's reason.
TEST(CsvReader, ReadErrorComesAfterTheBytesReadBeforeIt) {
    std::string text;
    for (int row = 0; row < 20000; ++row) text += "row" + std::to_string(row) + ",1\n";
    for (const std::size_t good : {std::size_t{100}, std::size_t{65536 + 1000}, std::size_t{100000},
                                   text.find("row9000,")}) {
        FailingInput failing(text, good);
        std::istream in(&failing);
        CsvReader reader(in);
        std::size_t records = 0;
        CsvRecord record;
        int error = 0;
        EXPECT_THROW(
            {
                try {
                    while (reader.Next(record)) ++records;
                } catch (const std::runtime_error&) {
                    error = errno;
                    throw;
                }
            },
            std::runtime_error)
            << good;
        EXPECT_EQ(error, EIO) << good;
        // Each record ends on a line end within the bytes read; the one cut short is not given.
        const auto complete = static_cast<std::size_t>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(good), '\n'));
        EXPECT_EQ(records, complete) << good;
    }
}

TEST(CsvReader, OverlongRecordIsCutAndReported) {
    const std::string text =
        "\"" + std::string(CsvReader::MaxRecordBytes + 10, 'x') + "\",y\nnext,1\n";
    const Read read = Read_all(text);
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_NE(read.Errors[0].find("longer than"), std::string::npos);
    EXPECT_EQ(read.Records[0][0].size(), CsvReader::MaxRecordBytes);
    EXPECT_EQ(read.Records[1], (std::vector<std::string>{"next", "1"}));
}

TEST(CsvReader, RecordsSpanningBufferRefills) {
    // Quoted fields with line breaks and doubled quotes, far more than one buffer's worth.
    std::string text;
    Records expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string note = "n" + std::to_string(i) + ", \"q\"\r\nsecond";
        text += std::to_string(i) + ",\"n" + std::to_string(i) + ", \"\"q\"\"\r\nsecond\"\r\n";
        expected.push_back({std::to_string(i), note});
    }
    EXPECT_EQ(Read_all(text).Records, expected);
}

// Each record knows the line it starts on, counting line breaks inside quoted fields, so that
// a message can point into the file.
TEST(CsvReader, RecordsKnowTheLineTheyStartOn) {
    const struct {
        std::string Text;
        std::vector<std::uint64_t> Lines;
    } cases[] = {
        {"h\na\nb\n", {1, 2, 3}},
        {"h\r\na\r\nb", {1, 2, 3}},
        {"h\ra\rb\r", {1, 2, 3}},
        {"h\n\"x\ny\"\nb\n", {1, 2, 4}},
        {"h\r\n\"x\r\ny\r\nz\"\r\nb\r\n", {1, 2, 5}},
        {"h\n\"x\ry\"\nb\n", {1, 2, 4}},
        {"h\n\"x\ry\nz\"\nb\n", {1, 2, 5}},  // a lone CR, text, then an LF: two breaks
        {"h\n\nb\n", {1, 2, 3}},             // a blank line is a record of its own
        {"\xEF\xBB\xBFh\na\n", {1, 2}},
        {"h\n\"open\nstill\n", {1, 2}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        CsvReader reader(in);
        std::vector<std::uint64_t> lines;
        CsvRecord record;
        while (reader.Next(record)) lines.push_back(record.Line);
        EXPECT_EQ(lines, c.Lines) << c.Text;
    }
}

// The delimiter comes from the header line unless it is given; quoted delimiters do not count.
TEST(CsvReader, DelimiterFromTheHeaderOrGiven) {
    const struct {
        std::string Text;
        char Given;
        char Used;
        Records Expected;
    } cases[] = {
        {"a,b\n1,2\n", CsvReader::DetectDelimiter, ',', {{"a", "b"}, {"1", "2"}}},
        {"a;b\n1,5;2\n", CsvReader::DetectDelimiter, ';', {{"a", "b"}, {"1,5", "2"}}},
        {"\"\";\"id\";\"x\"\n\"1\";\"P\";3,5\n",
         CsvReader::DetectDelimiter,
         ';',
         {{"", "id", "x"}, {"1", "P", "3,5"}}},
        {"a\tb c\n1\t2\n", CsvReader::DetectDelimiter, '\t', {{"a", "b c"}, {"1", "2"}}},
        {"\"a;b;c\",d\n", CsvReader::DetectDelimiter, ',', {{"a;b;c", "d"}}},
        {"a;b,c\n", CsvReader::DetectDelimiter, ',', {{"a;b", "c"}}},  // a tie keeps the comma
        {"single\n", CsvReader::DetectDelimiter, ',', {{"single"}}},
        {"\xEF\xBB\xBF"
         "a;b\n",
         CsvReader::DetectDelimiter,
         ';',
         {{"a", "b"}}},
        {"a;b,c\n", ';', ';', {{"a", "b,c"}}},
        {"a,b;c\n", '\t', '\t', {{"a,b;c"}}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        CsvReader reader(in, c.Given);
        Records records;
        CsvRecord record;
        while (reader.Next(record)) {
            EXPECT_EQ(record.Error, "") << c.Text;
            records.push_back(record.Fields);
        }
        EXPECT_EQ(records, c.Expected) << c.Text;
        EXPECT_EQ(reader.Delimiter(), c.Used) << c.Text;
    }
}

}  // namespace
}  // namespace norav::tests
