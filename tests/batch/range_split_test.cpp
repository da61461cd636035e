#include "batch/range_split.hpp"

#include <gtest/gtest.h>

#include <istream>
#include <set>
#include <sstream>
#include <string>

#include "range_texts.hpp"
#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

// Where each record after the header begins, and its line, as the reader finds them.
std::set<std::pair<std::uint64_t, std::uint64_t>> Record_starts(const std::string& text) {
    std::istringstream in(text);
    CsvReader reader(in, CsvReader::DetectDelimiter, TextEncoding::Utf8);
    CsvRecord record;
    std::set<std::pair<std::uint64_t, std::uint64_t>> starts;
    reader.Next(record);
    for (;;) {
        const std::uint64_t at = reader.Bytes_read();
        try {
            if (!reader.Next(record)) break;
        } catch (const InputError&) {
        }
        starts.insert({at, record.Line});
    }
    return starts;
}

TEST(RangeSplit, RangesFollowOneAnotherFromRecordStartsToTheEnd) {
    for (const RangeText& c : Range_texts()) {
        const auto starts = Record_starts(c.Text);
        for (const int parts : {1, 2, 3, 7, 100}) {
            SCOPED_TRACE(std::string(c.Name) + ", parts " + std::to_string(parts));
            const RangeSplit split = Split_at_records(c.Text, parts);
            ASSERT_LE(split.Ranges.size(), static_cast<std::size_t>(parts));
            std::uint64_t at = split.HeaderEnd;
            for (const RecordRange& range : split.Ranges) {
                EXPECT_EQ(range.Start, at);
                EXPECT_LT(range.Start, range.End);
                EXPECT_TRUE(starts.contains({range.Start, range.Line}));
                at = range.End;
            }
            EXPECT_EQ(at, split.Ranges.empty() ? split.HeaderEnd : c.Text.size());
            if (parts == 1) {
                EXPECT_EQ(split.Ranges.size(), starts.empty() ? 0u : 1u);
            }
        }
    }
}

TEST(RangeSplit, GuessEqualsTheReadersSplitWhereQuotesPair) {
    for (const RangeText& c : Range_texts()) {
        for (const int parts : {1, 3, 7}) {
            SCOPED_TRACE(std::string(c.Name) + ", parts " + std::to_string(parts));
            const bool same =
                Guess_split_at_records(c.Text, parts) == Split_at_records(c.Text, parts);
            EXPECT_EQ(same, std::string(c.Name) != "stray quote" || parts == 1);
        }
    }
}

TEST(RangeSplit, OffsetsAndLinesOfASmallText) {
    // Records: the header, "a", a quoted cell over a CR LF, a blank line (a record of the
    // reader's, which the scorer passes over) and "b". Ranges of at least 6 bytes.
    const std::string text = "h\r\na\r\n\"x\r\ny\"\r\n\r\nb\r\n";
    const RangeSplit split = Split_at_records(text, 3);
    EXPECT_EQ(split.HeaderEnd, 3u);
    const std::vector<RecordRange> expected = {{3, 14, 2}, {14, 19, 5}};
    EXPECT_EQ(split.Ranges, expected);
    EXPECT_EQ(Guess_split_at_records(text, 3).Ranges, expected);
}

// Lines skipped above the header belong to the header's bytes, and lines are the file's.
TEST(RangeSplit, SkippedLinesGoWithTheHeader) {
    // A quote in a skipped line opens no quoted cell.
    const std::string text = "title\r\n\"a\nb\"\nh\r\nrow1\r\nrow2\r\nrow3\r\n";
    const RangeSplit split = Split_at_records(text, 2, 3);
    EXPECT_EQ(split.HeaderEnd, 16u);
    const std::vector<RecordRange> expected = {{16, 28, 5}, {28, 34, 7}};
    EXPECT_EQ(split.Ranges, expected);
    EXPECT_EQ(Guess_split_at_records(text, 2, 3), split);
    // Skipped past the end: no header, no ranges.
    EXPECT_TRUE(Split_at_records(text, 2, 10).Ranges.empty());
}

TEST(RangeSplit, NoRecordsNoRanges) {
    for (const std::string text : {"", "id,a_test\n", "id,a_test"}) {
        const RangeSplit split = Split_at_records(text, 4);
        EXPECT_EQ(split.HeaderEnd, text.size()) << text;
        EXPECT_TRUE(split.Ranges.empty()) << text;
        EXPECT_EQ(Guess_split_at_records(text, 4), split) << text;
    }
}

}  // namespace
}  // namespace norav::tests
