#include "batch/zip_writer.hpp"

#ifdef NORAV_HAVE_XLSX

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace norav {

namespace {

constexpr std::uint32_t Max32 = 0xFFFFFFFFu;
// A member this large may deflate to more than 4 GiB: its local header takes the zip64 sizes.
constexpr std::uint64_t Zip64Size = 0xF0000000u;

void Append_le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

ZipWriter::ZipWriter(const std::string& path, std::string shownName, std::time_t modified)
    : shownName_(std::move(shownName)), file_(std::fopen(path.c_str(), "wb"), &std::fclose) {
    if (!file_) Fail("", errno);
    std::tm parts{};
    gmtime_r(&modified, &parts);
    if (parts.tm_year < 80) parts = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    dosTime_ = static_cast<std::uint16_t>((parts.tm_hour << 11) | (parts.tm_min << 5) |
                                          (parts.tm_sec / 2));
    dosDate_ = static_cast<std::uint16_t>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) |
                                          parts.tm_mday);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::Fail(const std::string& what, int error) const {
    std::string message = "cannot write " + shownName_;
    if (!what.empty()) message += " (" + what + ")";
    throw std::runtime_error(message + ": " + (error != 0 ? std::strerror(error) : "write error"));
}

void ZipWriter::Put(const void* data, std::size_t size) {
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, file_.get()) != size) Fail("", errno);
    offset_ += size;
}

void ZipWriter::Add(const std::string& name, const std::vector<Piece>& pieces) {
    Entry entry;
    entry.Name = name;
    entry.Offset = offset_;
    for (const Piece& piece : pieces) {
        if (piece.File == nullptr) {
            entry.Size += piece.Text.size();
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
    const std::size_t crcAt = header.size();
    Append_le(header, 0, 4);
    Append_le(header, zip64 ? Max32 : 0, 4);
    Append_le(header, zip64 ? Max32 : entry.Size, 4);
    Append_le(header, name.size(), 2);
    Append_le(header, zip64 ? 20 : 0, 2);
    header += name;
    std::size_t compressedAt = crcAt + 4;
    if (zip64) {
        Append_le(header, 0x0001, 2);
        Append_le(header, 16, 2);
        Append_le(header, entry.Size, 8);
        compressedAt = header.size();
        Append_le(header, 0, 8);
    }
    Put(header);

    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        Fail("deflate", ENOMEM);
    }
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, &deflateEnd);
    std::array<unsigned char, 1 << 16> in{};
    std::array<unsigned char, 1 << 16> out{};
    uLong crc = crc32(0, nullptr, 0);
    const auto deflate_some = [&](const unsigned char* data, std::size_t size, int flush) {
        crc = crc32(crc, data, static_cast<uInt>(size));
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR) Fail("deflate", 0);
            const std::size_t made = out.size() - stream.avail_out;
            Put(out.data(), made);
            entry.Compressed += made;
        } while (stream.avail_out == 0);
    };
    for (const Piece& piece : pieces) {
        if (piece.File == nullptr) {
            for (std::string_view text = piece.Text; !text.empty();) {
                const std::size_t size = std::min(text.size(), in.size());
                deflate_some(reinterpret_cast<const unsigned char*>(text.data()), size, Z_NO_FLUSH);
                text.remove_prefix(size);
            }
            continue;
        }
        errno = 0;
        if (std::fseek(piece.File, 0, SEEK_SET) != 0) Fail("a temporary file", errno);
        for (;;) {
            const std::size_t got = std::fread(in.data(), 1, in.size(), piece.File);
            if (got > 0) deflate_some(in.data(), got, Z_NO_FLUSH);
            if (got < in.size()) {
                if (std::ferror(piece.File) != 0) Fail("a temporary file", errno);
                break;
            }
        }
    }
    deflate_some(in.data(), 0, Z_FINISH);
    entry.Crc = static_cast<std::uint32_t>(crc);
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
    const bool zip64 = entries_.size() >= 0xFFFF || directoryAt >= Max32 || directorySize >= Max32;
    std::string end;
    if (zip64) {
        const std::uint64_t recordAt = offset_;
        Append_le(end, 0x06064b50, 4);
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
    std::FILE* const file = file_.release();
    if (std::fclose(file) != 0) Fail("", errno);
}

}  // namespace norav

#else

namespace norav {

ZipWriter::~ZipWriter() = default;

}  // namespace norav

#endif
