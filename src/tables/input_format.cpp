/*
 * Recognises what an input is from its leading bytes and words the refusals for forms that are not
 * read. Input_format_of tests for containers and known signatures before it lets a zero byte
 * decide, with UTF-16 exempted. HeadReplayBuffer serves inputs that can be read once: its
 * constructor takes the head for that test, and underflow then gives the head, any read failure
 * held back, and the rest of the source, in that order.
 */
#include "tables/input_format.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "tables/with_reason.hpp"

namespace norav {

namespace {

struct Signature {
    std::string_view Bytes;
    std::string_view Kind;
};

using namespace std::string_view_literals;

// Signatures no table begins with. PNG's is cut before its CR, so that the first cell of a CSV
// reading of it still shows it.
constexpr std::array<Signature, 11> Signatures = {{
    {"%PDF-"sv, "a PDF document"},
    {"\x1F\x8B"sv, "a gzip-compressed file"},
    {"\xFD"
     "7zXZ\0"sv,
     "an xz-compressed file"},
    {"\x28\xB5\x2F\xFD"sv, "a zstd-compressed file"},
    {"7z\xBC\xAF\x27\x1C"sv, "a 7-Zip archive"},
    {"Rar!\x1A\x07"sv, "a RAR archive"},
    {"\x89PNG"sv, "a PNG image"},
    {"\xFF\xD8\xFF"sv, "a JPEG image"},
    {"GIF87a"sv, "a GIF image"},
    {"GIF89a"sv, "a GIF image"},
    {"\x7F"
     "ELF"sv,
     "a program"},
}};

}  // namespace

InputFormat Input_format_of(std::string_view head) {
    head = head.substr(0, InputHeadBytes);
    // A local file header, or the end record of an empty archive.
    if (head.starts_with("PK\x03\x04"sv) || head.starts_with("PK\x05\x06"sv)) {
        return InputFormat::Zip;
    }
    if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return InputFormat::CompoundFile;
    if (!Binary_kind_of(head).empty()) return InputFormat::Binary;
    // UTF-16 text is full of zero bytes, so it has to be known before the search for a NUL below.
    // "a,b" in little-endian is 61 00 2C 00 62 00.
    const bool utf16 = head.starts_with("\xFF\xFE"sv) || head.starts_with("\xFE\xFF"sv) ||
                       Utf16_without_mark(head) != '\0';
    if (!utf16 && head.find('\0') != std::string_view::npos) return InputFormat::Binary;
    return InputFormat::Text;
}

char Utf16_without_mark(std::string_view head) {
    // Whole pairs only: an odd last byte is ignored, and fewer than two bytes decide nothing.
    const std::size_t units = std::min<std::size_t>(head.size() / 2, 16);
    if (units == 0) return '\0';
    const auto ascii = [](char c) { return c > '\0' && static_cast<unsigned char>(c) < 0x80; };
    bool little = true;
    bool big = true;
    for (std::size_t i = 0; i < units; ++i) {
        const char first = head[2 * i];
        const char second = head[2 * i + 1];
        // One unit is enough to rule out one of the orders, since little needs a nonzero first
        // byte and big a zero one. Both can therefore not be true at the end.
        little = little && ascii(first) && second == '\0';
        big = big && first == '\0' && ascii(second);
    }
    return little ? 'L' : big ? 'B' : '\0';
}

std::string Binary_kind_of(std::string_view head) {
    for (const Signature& signature : Signatures) {
        if (head.starts_with(signature.Bytes)) return std::string(signature.Kind);
    }
    return {};
}

HeadReplayBuffer::HeadReplayBuffer(std::streambuf& source) : source_(source) {
    try {
        // A pipe may give fewer bytes than asked, so the reading repeats until the head is full or
        // the source gives nothing.
        while (headSize_ < head_.size()) {
            const std::streamsize got = source_.sgetn(
                head_.data() + headSize_, static_cast<std::streamsize>(head_.size() - headSize_));
            if (got <= 0) break;
            headSize_ += static_cast<std::size_t>(got);
        }
    } catch (...) {
        // Kept instead of thrown, so that the bytes read before the failure can still be looked at
        // and replayed.
        failure_ = std::current_exception();
        // A stream buffer of a device tells its reason in errno alone, read here where it threw.
        failureErrno_ = errno;
    }
}

HeadReplayBuffer::int_type HeadReplayBuffer::underflow() {
    // An empty head falls through, because returning a character from an empty get area would
    // invent input.
    if (!headGiven_) {
        headGiven_ = true;
        if (headSize_ > 0) {
            setg(head_.data(), head_.data(), head_.data() + headSize_);
            return traits_type::to_int_type(head_[0]);
        }
    }
    if (failure_) {
        // Cleared before the throw, so the failure is reported once and a later read goes to the
        // source again.
        failure_ = nullptr;
        throw ReadError("read error", failureErrno_);
    }
    if (traits_type::eq_int_type(source_.sgetc(), traits_type::eof())) return traits_type::eof();
    const std::streamsize held = source_.in_avail();
    const auto room = static_cast<std::streamsize>(buffer_.size());
    // sgetc has made the source fetch something, and asking for no more than it now holds avoids
    // waiting for a full buffer. When in_avail gives zero or less, a single byte is taken.
    const std::streamsize got = source_.sgetn(buffer_.data(), held > 0 ? std::min(held, room) : 1);
    if (got <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_[0]);
}

std::string Compound_file_message(std::string_view name) {
    return "cannot read " + std::string(name) +
           ": it is an old-format workbook (.xls) or a password-protected workbook, which "
           "norav-score does not read; remove any password and save it as .xlsx or .csv";
}

std::string Binary_file_message(std::string_view name, std::string_view kind) {
    // With "a PDF document" as kind the message reads "it is a PDF document, not a table".
    const std::string what = kind.empty() ? std::string("not text but a binary file")
                                          : std::string(kind) + ", not a table";
    return "cannot read " + std::string(name) + ": it is " + what +
           "; save the table as .xlsx or .csv";
}

}  // namespace norav
