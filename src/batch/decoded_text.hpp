#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "batch/diagnostic.hpp"
#include "tables/text_decoder.hpp"

namespace norav {

// What the batch scorer's reader, reading bytes in encoding, stops at first, as the scorer says
// it: text not valid in the encoding (naming the line it has got to), a record beyond its bound,
// another fault of the input; nothing when it reads to the end. words says its remedy.
std::optional<std::string> First_read_error(std::istream& in, TextEncoding encoding,
                                            const RemedyWording& words = {});

// A stream buffer over a file's bytes from their start, made anew for each reading.
using ByteSource = std::function<std::unique_ptr<std::streambuf>()>;

// A CSV file's bytes decoded once to UTF-8 by the scorer's decoder in encoding, for the page to
// split (Split_at_records) and score (Score_range): every range is then read alike, and the
// ranges' offsets are the text's. The text goes to onText in pieces. Returns nothing when the
// whole file was decoded, else the scorer's message: on text not valid in the encoding, or on a
// line that does not end within the reader's bound, which is refused as it is met, before the
// rest of the file is read. words says the message's remedy.
std::optional<std::string> Decode_for_ranges(const ByteSource& source, TextEncoding encoding,
                                             const std::function<void(std::string_view)>& onText,
                                             const RemedyWording& words = {});

}  // namespace norav
