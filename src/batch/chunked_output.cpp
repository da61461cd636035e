/*
 * Gathers stream writes in one buffer, drops the leading bytes to skip, and passes the buffer on
 * once it reaches ChunkBytes. Both stream hooks go through Put; the tail stays in the buffer until
 * the caller runs Flush.
 */
#include "batch/chunked_output.hpp"

#include <algorithm>
#include <utility>

namespace norav {

ChunkedOutput::ChunkedOutput(ChunkSink onChunk, std::uint64_t skip)
    : onChunk_(std::move(onChunk)), skip_(skip) {
    // Put checks the size after appending, so a piece can pass ChunkBytes; the extra quarter
    // absorbs that without reallocating.
    buffer_.reserve(ChunkBytes + ChunkBytes / 4);
}

void ChunkedOutput::Flush() {
    if (buffer_.empty()) return;
    onChunk_(buffer_);
    buffer_.clear();
}

std::streamsize ChunkedOutput::xsputn(const char* text, std::streamsize count) {
    Put(std::string_view(text, static_cast<std::size_t>(count)));
    return count;
}

ChunkedOutput::int_type ChunkedOutput::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const char ch = traits_type::to_char_type(c);
        Put(std::string_view(&ch, 1));
    }
    return traits_type::not_eof(c);
}

void ChunkedOutput::Put(std::string_view text) {
    // The skip can span several writes: with skip 5, a write of 3 bytes vanishes whole, and the
    // next loses its first 2.
    const auto dropped = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, text.size()));
    text.remove_prefix(dropped);
    skip_ -= dropped;
    buffer_.append(text);
    if (buffer_.size() >= ChunkBytes) Flush();
}

}  // namespace norav
