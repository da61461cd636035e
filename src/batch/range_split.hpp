#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <streambuf>
#include <string_view>
#include <vector>

namespace norav {

// A range of a CSV text's records: its byte offsets and the line its first record begins on.
struct RecordRange {
    std::uint64_t Start = 0;
    std::uint64_t End = 0;
    std::uint64_t Line = 0;
    bool operator==(const RecordRange&) const = default;
};

// A CSV text cut after its header into ranges of records. HeaderEnd is where the first record
// after the header begins (0 when the text holds no record); the ranges follow one another to
// the end of the text. Each range, after the header's bytes, is an input of its own, scored with
// BatchOptions::RangeFirstLine its Line.
struct RangeSplit {
    std::uint64_t HeaderEnd = 0;
    std::vector<RecordRange> Ranges;
    bool operator==(const RangeSplit&) const = default;
};

// UTF-8 CSV text (as the batch scorer reads it with TextEncoding::Utf8) split at record
// boundaries into at most parts ranges of about equal size, as the scorer's own reader finds
// them (a quoted cell may hold line breaks). Where the reader cannot go on, the rest is one
// range, whose scoring says why. Throws what the reader throws on the header. skip lines above
// the header (BatchOptions::Skip) are passed over as the scorer passes them, and belong to the
// header's bytes.
RangeSplit Split_at_records(std::string_view text, int parts, std::uint64_t skip = 0);

// Split_at_records guessed in one quick pass, for scoring to start on while the reader finds the
// true ranges: a record is taken to begin after each line break outside quotes, where quotes
// pair as they fall, and lines are counted as the reader counts them (CR LF, LF or a lone CR,
// inside quotes too). Equal to Split_at_records on text whose quotes all open or close a quoted
// cell; otherwise the caller scores the true ranges.
RangeSplit Guess_split_at_records(std::string_view text, int parts, std::uint64_t skip = 0);

// A stream buffer over a text from its start, made anew for each pass over it.
using TextSource = std::function<std::unique_ptr<std::streambuf>()>;

// The same two on a text of size bytes read through source, a piece at a time: the text need
// not lie in one piece of memory.
RangeSplit Split_at_records(const TextSource& source, std::uint64_t size, int parts,
                            std::uint64_t skip = 0);
RangeSplit Guess_split_at_records(const TextSource& source, std::uint64_t size, int parts,
                                  std::uint64_t skip = 0);

}  // namespace norav
