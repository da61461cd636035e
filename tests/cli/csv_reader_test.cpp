/*
 * Feeds CSV text from memory to a CsvReader and compares the records it yields, one call of Next
 * at a time until it returns false. Malformed input does not stop the reading: the record comes
 * back with its Error set and the next call goes on behind it. Most tests go through Read_all,
 * which gathers what the reader reports into lists; those for line numbers and delimiters run
 * their own loop, because they need something Read_all does not keep or pass on.
 */
#include "cli/csv_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace norav::tests {
namespace {

// The three lists run in parallel: index i in each belongs to the same record, so they must be
// filled together.
struct Read {
    std::vector<std::vector<std::string>> Records;
    std::vector<std::string> Errors;
    std::vector<bool> Blank;
};

// One CsvRecord is reused for every call, so its contents are copied out before the next one
// overwrites them. Records with an error are kept too, because Next returns true for them.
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
    // Once the input is used up, the count must equal the whole text, including a byte order mark,
    // line breaks and anything cut from an overlong record.
    EXPECT_EQ(reader.Bytes_read(), text.size());
    return result;
}

using Records = std::vector<std::vector<std::string>>;

// The line ends "\n", "\r\n" and "\r" give the same records, and a last line without one still
// counts. A final line break adds no empty record, and empty text gives none at all. Inside
// quotes, line breaks are kept exactly as written.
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
        {"\xEF\xBBx\n", {{"\xEF\xBBx"}}},          // not a complete mark: kept
        {"a\xEF\xBB\xBF\n", {{"a\xEF\xBB\xBF"}}},  // a mark counts only at the very start
        {"\"a\"\n", {{"a"}}},
    };
    for (const auto& c : cases) {
        const Read read = Read_all(c.Text);
        EXPECT_EQ(read.Records, c.Expected) << c.Text;
        for (const std::string& error : read.Errors) EXPECT_EQ(error, "") << c.Text;
    }
}

// The text holds five records: "a", two blank lines, one of them ending in "\r\n", then "," and
// "b". A lone delimiter is not a blank line, as it separates two empty fields.
TEST(CsvReader, BlankLinesAreFlagged) {
    const Read read = Read_all("a\n\n\r\n,\nb\n");
    ASSERT_EQ(read.Records.size(), 5u);
    EXPECT_EQ(read.Blank, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(read.Records[3], (std::vector<std::string>{"", ""}));
}

TEST(CsvReader, MalformedRecordIsReportedAndReadingGoesOn) {
    // The text after the closing quote is joined to the field, "ab" and "cd" giving "abcd", and
    // the fields behind it are still split.
    const Read after = Read_all("\"ab\"cd,e\nnext\n");
    ASSERT_EQ(after.Records.size(), 2u);
    EXPECT_EQ(after.Errors[0], "text after the closing quote of a field");
    EXPECT_EQ(after.Records[0], (std::vector<std::string>{"abcd", "e"}));
    EXPECT_EQ(after.Records[1], (std::vector<std::string>{"next"}));
    EXPECT_EQ(after.Errors[1], "");

    // The open quote takes in the delimiter and the line breaks up to the end of the input, so
    // "more" belongs to the second record and there is no third.
    const Read open = Read_all("ok\n\"never closed,\nmore\n");
    ASSERT_EQ(open.Records.size(), 2u);
    EXPECT_EQ(open.Errors[1], "a quoted field is not closed");
}

// The quoted field is 10 bytes over the limit, so exactly those 10 are dropped. The rest of the
// record is passed over, closing quote included, and "next,1" is read as an ordinary record.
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
    // The note is the decoded form and the text its quoted one. For i = 0 the text 0,"n0, ""q""...
    // must come back as the fields 0 and n0, "q"..., with the "\r\n" inside kept. The numbers make
    // a lost or repeated record show.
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
        {"h\n\nb\n", {1, 2, 3}},  // a blank line is a record of its own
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
    // Only the header decides: in "a;b\n1,5;2\n" it has one semicolon and no comma, so the comma
    // in "1,5" stays part of the value. A header without any delimiter gives the comma. A given
    // delimiter is used even if the header does not contain it, and leaves "a,b;c" as one field.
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
        // Asked for after the loop, when the header line has been read and the choice is made.
        EXPECT_EQ(reader.Delimiter(), c.Used) << c.Text;
    }
}

}  // namespace
}  // namespace norav::tests
