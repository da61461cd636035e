/*
 * Writes a zip archive through one stdio stream, from local headers and deflated members to the
 * central directory. Add measures a member, puts a header with gaps, feeds its pieces through
 * Deflate_chunks in rounds, then seeks back to fill the gaps. Put advances offset_, from which the
 * header and directory positions come, and Add leaves an Entry per member for Finish to turn into
 * directory records. Finish comes last, after every Add, since it gives up the file. Failures end
 * in Fail, which throws on the calling thread.
 */
#include "batch/zip_writer.hpp"

#ifdef NORAV_HAVE_XLSX

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace norav {

namespace {

// The largest value of a 4-byte field, which in a size or offset field also means that the real
// value is in the zip64 extra field.
constexpr std::uint32_t Max32 = 0xFFFFFFFFu;
// A member this large may deflate to more than 4 GiB: its local header takes the zip64 sizes.
constexpr std::uint64_t Zip64Size = 0xF0000000u;

// Lowest byte first, as zip fields are: 0x04034b50 in 4 bytes becomes 50 4B 03 04. Bits above the
// given bytes are dropped, so callers cap or check values first.
void Append_le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// A zlib failure comes back in Failed instead of being thrown, because an exception leaving a
// std::thread would end the program; Add throws for it later. Size and Crc describe the bytes
// before deflating.
ZipWriter::Deflated ZipWriter::Deflate_chunk(std::string_view chunk) {
    Deflated deflated;
    deflated.Size = chunk.size();
    deflated.Crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data()),
                         static_cast<uInt>(chunk.size()));
    z_stream stream{};
    // The negative window bits ask for raw deflate, without zlib's own header and checksum, which
    // is what a zip member holds.
    deflated.Failed =
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK;
    if (deflated.Failed) return deflated;
    // Made only once deflateInit2 has succeeded, so that each later return frees zlib's state.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, &deflateEnd);
    // The bound of a whole stream, and room for the flush's empty block.
    deflated.Bytes.resize(deflateBound(&stream, static_cast<uLong>(chunk.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    stream.avail_in = static_cast<uInt>(chunk.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.Bytes.data());
    stream.avail_out = static_cast<uInt>(deflated.Bytes.size());
    // The sync flush puts out all the input and ends on a whole byte without a final block. Input
    // left over would mean a cut chunk, so it counts as a failure.
    deflated.Failed = deflate(&stream, Z_SYNC_FLUSH) != Z_OK || stream.avail_in != 0;
    deflated.Bytes.resize(deflated.Bytes.size() - stream.avail_out);
    return deflated;
}

// Combines the two CRCs by the chunk's undeflated length, without reading its bytes again.
std::uint32_t ZipWriter::Crc_after(std::uint32_t crc, const Deflated& chunk) {
    return static_cast<std::uint32_t>(
        crc32_combine(crc, chunk.Crc, static_cast<z_off_t>(chunk.Size)));
}

// Fills deflated[0] to deflated[count - 1]; both vectors must hold at least count elements. Each
// thread writes its own element, so no lock is needed, and the results keep the order of the
// chunks whichever thread ends first.
void ZipWriter::Deflate_chunks(const std::vector<std::string>& chunks,
                               std::vector<Deflated>& deflated, std::size_t count) const {
    if (count <= 1 || threads_ <= 1) {
        for (std::size_t i = 0; i < count; ++i) deflated[i] = Deflate_chunk(chunks[i]);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(count - 1);
    for (std::size_t i = 1; i < count; ++i) {
        threads.emplace_back([&, i] { deflated[i] = Deflate_chunk(chunks[i]); });
    }
    // The calling thread takes the first chunk, so count chunks need count - 1 new threads. All
    // are joined before the vectors they refer to can change.
    deflated[0] = Deflate_chunk(chunks[0]);
    for (std::thread& thread : threads) thread.join();
}

ZipWriter::ZipWriter(const std::string& path, std::string shownName, std::time_t modified,
                     int threads)
    : shownName_(std::move(shownName)),
      file_(std::fopen(path.c_str(), "wb"), &std::fclose),
      threads_(std::clamp(threads, 1, MaxDeflateThreads)) {
    if (!file_) Fail("", errno);
    std::tm parts{};
    gmtime_r(&modified, &parts);
    // DOS dates begin in 1980, so an earlier time becomes 1 January 1980, 00:00:00.
    if (parts.tm_year < 80) parts = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    // Hours, minutes and two-second units share 16 bits: 13:45:30 gives 26624 + 1440 + 15 = 28079.
    // UTC keeps the result free of the machine's time zone.
    dosTime_ = static_cast<std::uint16_t>((parts.tm_hour << 11) | (parts.tm_min << 5) |
                                          (parts.tm_sec / 2));
    dosDate_ = static_cast<std::uint16_t>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) |
                                          parts.tm_mday);
}

ZipWriter::~ZipWriter() = default;

// An error of 0 means that the call failed without setting errno, and gives "write error". Callers
// clear errno beforehand so that an older error isn't reported.
void ZipWriter::Fail(const std::string& what, int error) const {
    std::string message = "cannot write " + shownName_;
    if (!what.empty()) message += " (" + what + ")";
    throw std::runtime_error(message + ": " + (error != 0 ? std::strerror(error) : "write error"));
}

void ZipWriter::Put(const void* data, std::size_t size) {
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, file_.get()) != size) Fail("", errno);
    // Counts bytes appended. The rewrites of a header in Add go round Put, so that they don't move
    // offset_.
    offset_ += size;
}

// The undeflated size is summed before anything is written, because it decides the header's
// layout, which can't grow later. Files are measured by seeking to their end; a deflated piece
// brings its Size with it.
void ZipWriter::Add(const std::string& name, const std::vector<Piece>& pieces) {
    Entry entry;
    entry.Name = name;
    entry.Offset = offset_;
    for (const Piece& piece : pieces) {
        if (piece.File == nullptr || piece.Deflated) {
            entry.Size += piece.File == nullptr ? piece.Text.size() : piece.Size;
            continue;
        }
        errno = 0;
        if (std::fflush(piece.File) != 0 || std::fseek(piece.File, 0, SEEK_END) != 0) {
            Fail("a temporary file", errno);
        }
        const long end = std::ftell(piece.File);
        if (end < 0) Fail("a temporary file", errno);
        entry.Size += static_cast<std::uint64_t>(end);
    }
    const bool zip64 = entry.Size >= Zip64Size;

    // The local header; its CRC and compressed size are written once known.
    std::string header;
    Append_le(header, 0x04034b50, 4);
    Append_le(header, zip64 ? 45 : 20, 2);
    Append_le(header, 0x0800, 2);  // names in UTF-8
    Append_le(header, 8, 2);       // deflated
    Append_le(header, dosTime_, 2);
    Append_le(header, dosDate_, 2);
    // The CRC is at byte 14 of the header and the compressed size at 18, unless zip64 moves the
    // latter into the extra field.
    const std::size_t crcAt = header.size();
    Append_le(header, 0, 4);
    Append_le(header, zip64 ? Max32 : 0, 4);
    Append_le(header, zip64 ? Max32 : entry.Size, 4);
    Append_le(header, name.size(), 2);
    Append_le(header, zip64 ? 20 : 0, 2);
    header += name;
    std::size_t compressedAt = crcAt + 4;
    // The extra field takes 20 bytes: tag, length, then both sizes at 8 bytes each. For a 5-byte
    // name the compressed size is then at 30 + 5 + 12 = 47.
    if (zip64) {
        Append_le(header, 0x0001, 2);
        Append_le(header, 16, 2);
        Append_le(header, entry.Size, 8);
        compressedAt = header.size();
        Append_le(header, 0, 8);
    }
    Put(header);

    // The member's bytes in chunks, a round of chunks at a time (one a thread), each deflated on
    // its own; a piece deflated already is copied.
    uLong crc = crc32(0, nullptr, 0);
    std::vector<std::string> chunks(static_cast<std::size_t>(threads_));
    std::vector<Deflated> deflated(chunks.size());
    std::size_t piece = 0;
    std::size_t textAt = 0;  // in the piece of text being taken
    // Measuring left the files at their end, so each is set back to its start when its turn comes.
    // Past the last piece, or for text, this does nothing.
    const auto rewind = [&] {
        errno = 0;
        if (piece < pieces.size() && pieces[piece].File != nullptr &&
            std::fseek(pieces[piece].File, 0, SEEK_SET) != 0) {
            Fail("a temporary file", errno);
        }
    };
    // Fills chunk from the pieces up to one deflated already; false when there are none.
    const auto take = [&](std::string& chunk) {
        chunk.clear();
        // A chunk runs across pieces: 10 bytes of text before a large file give a first chunk of
        // those 10 and 1048566 bytes of the file.
        while (chunk.size() < ChunkBytes && piece < pieces.size() && !pieces[piece].Deflated) {
            const Piece& from = pieces[piece];
            const std::size_t room = ChunkBytes - chunk.size();
            std::size_t got = 0;
            if (from.File == nullptr) {
                got = std::min(room, from.Text.size() - textAt);
                chunk.append(from.Text.substr(textAt, got));
                textAt += got;
            } else {
                const std::size_t had = chunk.size();
                chunk.resize(had + room);
                got = std::fread(chunk.data() + had, 1, room, from.File);
                chunk.resize(had + got);
                if (got < room && std::ferror(from.File) != 0) Fail("a temporary file", errno);
            }
            // Less than asked for means that the piece is used up. One ending exactly at a chunk's
            // edge is left on the next call, which gets 0 bytes from it.
            if (got < room) {
                ++piece;
                textAt = 0;
                rewind();
            }
        }
        return !chunk.empty();
    };
    rewind();
    while (piece < pieces.size()) {
        if (pieces[piece].Deflated) {
            const Piece& ready = pieces[piece];
            std::array<char, 1 << 16> bytes{};
            for (;;) {
                const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), ready.File);
                Put(bytes.data(), got);
                entry.Compressed += got;
                if (got < bytes.size()) {
                    if (std::ferror(ready.File) != 0) Fail("a temporary file", errno);
                    break;
                }
            }
            // The file holds deflated bytes, so the CRC comes from the piece's own Crc and Size,
            // not from what was copied.
            crc = crc32_combine(crc, ready.Crc, static_cast<z_off_t>(ready.Size));
            ++piece;
            rewind();
            continue;
        }
        // Rounds go on until take finds nothing before the next deflated piece or the end. The
        // last round may hold fewer chunks than threads_, or none.
        for (bool more = true; more;) {
            std::size_t count = 0;
            while (count < chunks.size() && (more = take(chunks[count]))) ++count;
            Deflate_chunks(chunks, deflated, count);
            for (std::size_t i = 0; i < count; ++i) {
                if (deflated[i].Failed) Fail("deflate", ENOMEM);
                // CRCs are combined and bytes put in chunk order, as both depend on it.
                crc = crc32_combine(crc, deflated[i].Crc, static_cast<z_off_t>(chunks[i].size()));
                Put(deflated[i].Bytes);
                entry.Compressed += deflated[i].Bytes.size();
            }
        }
    }
    // The last block: empty, fixed codes.
    Put("\x03\x00", 2);
    entry.Compressed += 2;
    entry.Crc = static_cast<std::uint32_t>(crc);
    // Without zip64 the header has only 4 bytes for the compressed size, and its layout is already
    // written.
    if (!zip64 && entry.Compressed >= Max32) Fail("a member deflated past 4 GiB", EFBIG);

    // Back to the header for what is known now, then on at the end.
    std::string known;
    Append_le(known, entry.Crc, 4);
    errno = 0;
    if (std::fseek(file_.get(), static_cast<long>(entry.Offset + crcAt), SEEK_SET) != 0 ||
        std::fwrite(known.data(), 1, 4, file_.get()) != 4) {
        Fail("", errno);
    }
    known.clear();
    Append_le(known, entry.Compressed, zip64 ? 8 : 4);
    // The final seek to the end matters: the next Put would otherwise overwrite this member.
    if (std::fseek(file_.get(), static_cast<long>(entry.Offset + compressedAt), SEEK_SET) != 0 ||
        std::fwrite(known.data(), 1, known.size(), file_.get()) != known.size() ||
        std::fseek(file_.get(), 0, SEEK_END) != 0) {
        Fail("", errno);
    }
    entries_.push_back(std::move(entry));
}

void ZipWriter::Finish() {
    const std::uint64_t directoryAt = offset_;
    for (const Entry& entry : entries_) {
        std::string extra;
        // Only values that don't fit in 4 bytes go here, in this fixed order. With just the offset
        // too large, extra is 8 bytes and the field 12 with its tag and length.
        if (entry.Size >= Max32) Append_le(extra, entry.Size, 8);
        if (entry.Compressed >= Max32) Append_le(extra, entry.Compressed, 8);
        if (entry.Offset >= Max32) Append_le(extra, entry.Offset, 8);
        std::string record;
        Append_le(record, 0x02014b50, 4);
        Append_le(record, (3u << 8) | (extra.empty() ? 20u : 45u), 2);  // made on Unix
        Append_le(record, extra.empty() ? 20 : 45, 2);
        Append_le(record, 0x0800, 2);
        Append_le(record, 8, 2);
        Append_le(record, dosTime_, 2);
        Append_le(record, dosDate_, 2);
        Append_le(record, entry.Crc, 4);
        Append_le(record, std::min<std::uint64_t>(entry.Compressed, Max32), 4);
        Append_le(record, std::min<std::uint64_t>(entry.Size, Max32), 4);
        Append_le(record, entry.Name.size(), 2);
        Append_le(record, extra.empty() ? 0 : extra.size() + 4, 2);
        Append_le(record, 0, 2);               // comment
        Append_le(record, 0, 2);               // disk
        Append_le(record, 0, 2);               // internal attributes
        Append_le(record, 0100644u << 16, 4);  // a regular file, rw-r--r--
        Append_le(record, std::min<std::uint64_t>(entry.Offset, Max32), 4);
        record += entry.Name;
        if (!extra.empty()) {
            Append_le(record, 0x0001, 2);
            Append_le(record, extra.size(), 2);
            record += extra;
        }
        Put(record);
    }
    const std::uint64_t directorySize = offset_ - directoryAt;
    // The plain end record has 2 bytes for the count and 4 each for the directory's size and
    // offset; a value reaching its field's limit calls for the zip64 records.
    const bool zip64 = entries_.size() >= 0xFFFF || directoryAt >= Max32 || directorySize >= Max32;
    std::string end;
    if (zip64) {
        // The zip64 record comes first in end, so it will start at the present offset_; the
        // locator after it points there.
        const std::uint64_t recordAt = offset_;
        Append_le(end, 0x06064b50, 4);
        // The record's length without its first 12 bytes: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        Append_le(end, 44, 8);
        Append_le(end, (3u << 8) | 45u, 2);
        Append_le(end, 45, 2);
        Append_le(end, 0, 4);
        Append_le(end, 0, 4);
        Append_le(end, entries_.size(), 8);
        Append_le(end, entries_.size(), 8);
        Append_le(end, directorySize, 8);
        Append_le(end, directoryAt, 8);
        Append_le(end, 0x07064b50, 4);
        Append_le(end, 0, 4);
        Append_le(end, recordAt, 8);
        Append_le(end, 1, 4);
    }
    // Written with or without zip64; capped fields send a reader to the zip64 record.
    Append_le(end, 0x06054b50, 4);
    Append_le(end, 0, 2);
    Append_le(end, 0, 2);
    Append_le(end, std::min<std::size_t>(entries_.size(), 0xFFFF), 2);
    Append_le(end, std::min<std::size_t>(entries_.size(), 0xFFFF), 2);
    Append_le(end, std::min<std::uint64_t>(directorySize, Max32), 4);
    Append_le(end, std::min<std::uint64_t>(directoryAt, Max32), 4);
    Append_le(end, 0, 2);
    Put(end);
    errno = 0;
    if (std::fflush(file_.get()) != 0) Fail("", errno);
    // Released first, so that fclose runs once and its result, which can report a late write
    // error, is checked. No member can be added afterwards.
    std::FILE* const file = file_.release();
    if (std::fclose(file) != 0) Fail("", errno);
}

}  // namespace norav

#else

namespace norav {

// Defined without zlib too, so that code destroying a ZipWriter, such as a unique_ptr's deleter,
// still links.
ZipWriter::~ZipWriter() = default;

}  // namespace norav

#endif
