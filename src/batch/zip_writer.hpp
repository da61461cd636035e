#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norav {

// A zip file written front to back by name (the file is truncated, not replaced, so that it
// keeps its inode and mode): each member deflated, in chunks of a fixed size that up to threads
// threads deflate at once, with the zip64 records where a size or an offset needs them. Every
// write is checked; a failure throws std::runtime_error with the system's reason. The same
// members give the same bytes, whatever the threads: every member is dated modified.
class ZipWriter {
  public:
    // Bytes deflated as one chunk. The chunks of a member, and so the bytes written, do not
    // depend on the threads.
    static constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
    // The most chunks deflated at once, whatever the threads asked for: each holds a chunk's
    // bytes twice.
    static constexpr int MaxDeflateThreads = 8;

    // Part of a member: text, the whole of a file read from its start, or such a file of chunks
    // deflated already (Deflate_chunk), in order, whose bytes were Size in all with the CRC Crc.
    struct Piece {
        std::string_view Text;
        std::FILE* File = nullptr;
        bool Deflated = false;
        std::uint64_t Size = 0;
        std::uint32_t Crc = 0;
    };

    // A chunk deflated: its bytes, CRC and size before.
    struct Deflated {
        std::string Bytes;
        std::uint32_t Crc = 0;
        std::uint64_t Size = 0;
        bool Failed = false;
    };
    // A chunk of a member deflated on its own at the fastest level, ended on a byte boundary and
    // with no last block, so that chunks follow one another in one deflate stream. Any thread.
    static Deflated Deflate_chunk(std::string_view chunk);
    // The CRC of bytes with the CRC crc once the chunk's bytes follow them.
    static std::uint32_t Crc_after(std::uint32_t crc, const Deflated& chunk);

    // shownName is what messages call the file.
    ZipWriter(const std::string& path, std::string shownName, std::time_t modified,
              int threads = 1);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A member made of the pieces in order.
    void Add(const std::string& name, const std::vector<Piece>& pieces);
    // The central directory; then the file is closed.
    void Finish();

  private:
    struct Entry {
        std::string Name;
        std::uint32_t Crc = 0;
        std::uint64_t Compressed = 0;
        std::uint64_t Size = 0;
        std::uint64_t Offset = 0;
    };

    void Deflate_chunks(const std::vector<std::string>& chunks, std::vector<Deflated>& deflated,
                        std::size_t count) const;
    [[noreturn]] void Fail(const std::string& what, int error) const;
    void Put(const void* data, std::size_t size);
    void Put(const std::string& bytes) { Put(bytes.data(), bytes.size()); }

    std::string shownName_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::uint16_t dosTime_ = 0;
    std::uint16_t dosDate_ = 0;
    std::uint64_t offset_ = 0;
    std::vector<Entry> entries_;
    int threads_ = 1;
};

}  // namespace norav
