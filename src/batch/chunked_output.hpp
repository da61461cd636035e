#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace norav {

// An output stream buffer that hands what is written to onChunk in pieces of about ChunkBytes,
// leaving out its first skip bytes: the caller never holds the whole output as one string, and
// a later range of a split file drops the CSV header that the first range's output holds. A
// piece is valid only during the call. Flush hands over what is left.
class ChunkedOutput : public std::streambuf {
  public:
    static constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
    using ChunkSink = std::function<void(std::string_view piece)>;

    ChunkedOutput(ChunkSink onChunk, std::uint64_t skip);
    void Flush();

  protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;

  private:
    void Put(std::string_view text);

    ChunkSink onChunk_;
    std::uint64_t skip_;
    std::string buffer_;
};

// Output that goes nowhere, and succeeds.
class DroppedOutput : public std::streambuf {
  protected:
    std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace norav
