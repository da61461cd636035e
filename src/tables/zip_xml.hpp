#pragma once

// The zip and XML layers of the workbook readers: a zip archive opened within bounds, and one
// XML member parsed as it is inflated, a piece at a time, within a memory budget of its own.
// Only the readers' sources include this, in builds with libzip and expat.

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tables/input_format.hpp"
#include "tables/record_source.hpp"
#include "tables/text_lines.hpp"

namespace norav {

std::string Cell_name(std::uint64_t column, std::uint64_t row);

namespace detail {

// A sheet's grid, XFD1048576 being its last cell; and the XML parser's bounds.
inline constexpr std::uint32_t SheetMaxRows = 1048576;
inline constexpr std::uint32_t SheetMaxColumns = 16384;
inline constexpr std::size_t XmlMaxParserBytes = std::size_t{8} << 20;
inline constexpr int XmlMaxDepth = 256;

inline constexpr std::size_t ChunkBytes = std::size_t{1} << 16;
// expat scans an unfinished tag again from its start with each piece it is given: while a piece
// brings no event, the next is twice as long, so that a long tag costs time in proportion to it.
inline constexpr std::size_t MaxChunkBytes = std::size_t{1} << 20;
// The workbook's index parts are a few kilobytes; the shared strings' XML is their text with
// its markup. Beyond these a part can only be a zip bomb, which would otherwise cost minutes.
inline constexpr std::uint64_t MaxIndexPartBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t MaxSharedStringsPartBytes = std::uint64_t{256} << 20;
// A workbook has tens of parts. libzip keeps every entry of the central directory in memory.
inline constexpr std::uint64_t MaxZipEntries = 10000;

inline std::string Mib(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Text from the file as a message shows it: on one line, and short.
inline std::string Quoted(std::string_view text) {
    constexpr std::size_t Shown = 40;
    std::string shown = Escape_line_breaks(text.substr(0, Shown));
    if (text.size() > Shown) shown += "...";
    return "\"" + shown + "\"";
}

// The name without its namespace prefix: writers differ in the prefixes they use.
inline std::string_view Local_name(const char* name) {
    const std::string_view text(name);
    const std::size_t colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

inline const char* Attribute(const char** attributes, std::string_view localName) {
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
        if (Local_name(attributes[i]) == localName) return attributes[i + 1];
    }
    return nullptr;
}

// "XFD", the name of a sheet's last column.
inline std::string Last_column() {
    const std::string last = Cell_name(SheetMaxColumns - 1, 1);
    return last.substr(0, last.size() - 1);
}

// Decimal digits alone, up to limit; nullopt for anything else (a sign, a blank, no digit).
inline std::optional<std::uint64_t> Whole_number(std::string_view text, std::uint64_t limit) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) return limit + 1;
    }
    return value;
}

// ---- Memory of the XML parser -------------------------------------------------------------
// expat keeps every distinct element and attribute name, and grows its buffer to hold a whole
// tag or comment: hostile XML could make it take any amount. Each parser allocates from a budget
// of its own; past it, expat sees an allocation fail and stops with "out of memory".

struct ParserBudget {
    std::size_t Used = 0;
};

// expat's allocation functions take no context: the budget of the parser being called into.
inline thread_local ParserBudget* currentBudget = nullptr;

class BudgetScope {
  public:
    explicit BudgetScope(ParserBudget& budget) : previous_(currentBudget) {
        currentBudget = &budget;
    }
    ~BudgetScope() { currentBudget = previous_; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

  private:
    ParserBudget* previous_;
};

// Before each block: its budget, so that it is given back whichever thread frees it.
struct alignas(std::max_align_t) BlockHead {
    ParserBudget* Owner;
    std::size_t Size;
};

inline void* Budget_malloc(std::size_t size) {
    ParserBudget* const budget = currentBudget;
    if (budget == nullptr || size > XmlMaxParserBytes - budget->Used) return nullptr;
    void* const raw = std::malloc(sizeof(BlockHead) + size);
    if (raw == nullptr) return nullptr;
    auto* const head = static_cast<BlockHead*>(raw);
    *head = BlockHead{budget, size};
    budget->Used += size;
    return head + 1;
}

inline void Budget_free(void* block) {
    if (block == nullptr) return;
    BlockHead* const head = static_cast<BlockHead*>(block) - 1;
    head->Owner->Used -= head->Size;
    std::free(head);
}

inline void* Budget_realloc(void* block, std::size_t size) {
    if (block == nullptr) return Budget_malloc(size);
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    ParserBudget* const budget = head->Owner;
    const std::size_t old = head->Size;
    if (size > old && size - old > XmlMaxParserBytes - budget->Used) return nullptr;
    void* const raw = std::realloc(head, sizeof(BlockHead) + size);
    if (raw == nullptr) return nullptr;
    head = static_cast<BlockHead*>(raw);
    budget->Used = budget->Used - old + size;
    head->Size = size;
    return head + 1;
}

inline const XML_Memory_Handling_Suite BudgetSuite{Budget_malloc, Budget_realloc, Budget_free};

// ---- The zip file -------------------------------------------------------------------------

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileClose>;

inline std::uint64_t Little_endian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The number of entries the zip's end record declares, read before libzip sizes its directory
// by it; nullopt when there is no end record to read (libzip then says what is wrong).
inline std::optional<std::uint64_t> Declared_entries(std::ifstream& file, std::uint64_t fileSize) {
    constexpr std::uint64_t EndRecord = 22;
    constexpr std::uint64_t Tail = EndRecord + 65535;  // the record and its longest comment
    if (fileSize < EndRecord) return std::nullopt;
    const std::uint64_t start = fileSize - std::min(fileSize, Tail);
    std::vector<unsigned char> tail(static_cast<std::size_t>(fileSize - start));
    file.clear();
    file.seekg(static_cast<std::streamoff>(start));
    if (!file.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size())))
        return std::nullopt;
    for (std::size_t at = tail.size() - EndRecord + 1; at-- > 0;) {
        if (std::memcmp(tail.data() + at, "PK\x05\x06", 4) != 0) continue;
        const std::uint64_t entries = Little_endian(tail.data() + at + 10, 2);
        // A zip64 archive keeps the real count in its own record, found through a locator just
        // before this one.
        if (entries != 0xFFFF || at < 20 || std::memcmp(tail.data() + at - 20, "PK\x06\x07", 4))
            return entries;
        const std::uint64_t record = Little_endian(tail.data() + at - 20 + 8, 8);
        std::array<unsigned char, 56> zip64{};
        file.clear();
        if (record > fileSize - zip64.size()) return std::nullopt;
        file.seekg(static_cast<std::streamoff>(record));
        if (!file.read(reinterpret_cast<char*>(zip64.data()), zip64.size()) ||
            std::memcmp(zip64.data(), "PK\x06\x06", 4) != 0)
            return std::nullopt;
        return Little_endian(zip64.data() + 32, 8);
    }
    return std::nullopt;
}

class ZipArchive {
  public:
    ZipArchive(const std::string& path, const std::string& shownName) {
        int error = 0;
        archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &error));
        if (!archive_) {
            zip_error_t detail;
            zip_error_init_with_code(&detail, error);
            const std::string reason = zip_error_strerror(&detail);
            zip_error_fini(&detail);
            throw InputError("cannot read " + shownName + ": a damaged zip file (" + reason + ")");
        }
    }

    bool Has(const std::string& name) const {
        return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0;
    }

    // What the zip says the member inflates to: only a hint, never trusted for memory.
    std::uint64_t Declared_size(const std::string& name) const {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat(archive_.get(), name.c_str(), 0, &info) != 0) return 0;
        return (info.valid & ZIP_STAT_SIZE) != 0 ? info.size : 0;
    }

    ZipFile Open(const std::string& name) const {
        if (!Has(name)) throw InputError("the workbook has no " + Quoted(name));
        ZipFile file(zip_fopen(archive_.get(), name.c_str(), 0));
        if (!file) {
            throw InputError("cannot read " + name +
                             " in the workbook: " + zip_strerror(archive_.get()));
        }
        return file;
    }

  private:
    std::unique_ptr<zip_t, ZipDiscard> archive_;
};

// ---- One XML part, parsed as it is inflated -----------------------------------------------

class XmlPart;

class XmlHandler {
  public:
    virtual void Start(XmlPart& part, std::string_view element, const char** attributes) = 0;
    virtual void End(XmlPart& part, std::string_view element) = 0;
    virtual void Text(XmlPart& part, std::string_view text) = 0;
    // After each piece of the part is inflated, before it is parsed; bytes counts all so far.
    virtual void Taken(std::uint64_t bytes) { (void)bytes; }

  protected:
    ~XmlHandler() = default;
};

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

class XmlPart {
  public:
    XmlPart(const ZipArchive& zip, std::string name, XmlHandler& handler, std::uint64_t maxBytes)
        : name_(std::move(name)), handler_(handler), maxBytes_(maxBytes) {
        file_ = zip.Open(name_);
        const BudgetScope scope(budget_);
        parser_.reset(XML_ParserCreate_MM("UTF-8", &BudgetSuite, nullptr));
        if (!parser_) throw std::runtime_error("out of memory");
        XML_SetUserData(parser_.get(), this);
        XML_SetElementHandler(parser_.get(), On_start, On_end);
        XML_SetCharacterDataHandler(parser_.get(), On_text);
        XML_SetStartDoctypeDeclHandler(parser_.get(), On_doctype);
    }
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    // Parses on until a handler pauses (true), or until the part ends or a handler finishes it
    // (false). Throws InputError for XML that is not well-formed or breaks a bound.
    bool Parse() {
        const BudgetScope scope(budget_);
        if (paused_) {
            paused_ = false;
            if (Paused_by(XML_ResumeParser(parser_.get()))) return true;
        }
        while (!done_) {
            if (final_) {
                done_ = true;
                break;
            }
            chunk_ = events_ == eventsBefore_ ? std::min(chunk_ * 2, MaxChunkBytes) : ChunkBytes;
            eventsBefore_ = events_;
            void* const buffer = XML_GetBuffer(parser_.get(), static_cast<int>(chunk_));
            if (buffer == nullptr) throw InputError(Too_big_message());
            const zip_int64_t got = zip_fread(file_.get(), buffer, chunk_);
            if (got < 0) {
                throw InputError("cannot read " + name_ +
                                 " in the workbook: " + zip_file_strerror(file_.get()));
            }
            bytes_ += static_cast<std::uint64_t>(got);
            if (maxBytes_ != 0 && bytes_ > maxBytes_) {
                throw InputError(name_ + " in the workbook inflates to more than " +
                                 Mib(maxBytes_) + ", far beyond what a workbook holds there");
            }
            handler_.Taken(bytes_);
            final_ = got == 0;
            if (Paused_by(XML_ParseBuffer(parser_.get(), static_cast<int>(got), final_))) {
                return true;
            }
        }
        return false;
    }

    // For handlers: Parse returns once this event is handled, and goes on from it when called.
    void Pause() { XML_StopParser(parser_.get(), XML_TRUE); }
    // For handlers: the rest of the part is not needed.
    void Finish() {
        finished_ = true;
        XML_StopParser(parser_.get(), XML_FALSE);
    }
    // For handlers: Parse throws InputError with this message.
    void Fail(std::string message) {
        if (failure_.empty()) failure_ = std::move(message);
        XML_StopParser(parser_.get(), XML_FALSE);
    }

    const std::string& Name() const { return name_; }
    std::uint64_t Bytes() const { return bytes_; }  // XML inflated so far
    bool Done() const { return done_; }

  private:
    bool Stopped() const { return finished_ || !failure_.empty(); }

    std::string Too_big_message() const {
        return name_ + " in the workbook needs more than " + Mib(XmlMaxParserBytes) +
               " to parse: a tag or comment too long, or too many different names";
    }

    // Whether the parse stopped for a pause; marks the part done when it ended or was finished.
    bool Paused_by(XML_Status status) {
        if (status == XML_STATUS_SUSPENDED) {
            paused_ = true;
            return true;
        }
        if (status == XML_STATUS_ERROR) {
            if (!failure_.empty()) throw InputError(failure_);
            if (finished_) {
                done_ = true;
                return false;
            }
            const XML_Error code = XML_GetErrorCode(parser_.get());
            if (code == XML_ERROR_NO_MEMORY) throw InputError(Too_big_message());
            throw InputError(name_ + " in the workbook is not well-formed XML: " +
                             XML_ErrorString(code) + " (its line " +
                             std::to_string(static_cast<unsigned long long>(
                                 XML_GetCurrentLineNumber(parser_.get()))) +
                             ")");
        }
        return false;
    }

    static void On_start(void* data, const XML_Char* element, const XML_Char** attributes) {
        auto& part = *static_cast<XmlPart*>(data);
        ++part.events_;
        if (part.Stopped()) return;
        if (++part.depth_ > XmlMaxDepth) {
            part.Fail(part.name_ + " in the workbook nests elements more than " +
                      std::to_string(XmlMaxDepth) + " deep");
            return;
        }
        part.handler_.Start(part, Local_name(element), attributes);
    }
    static void On_end(void* data, const XML_Char* element) {
        auto& part = *static_cast<XmlPart*>(data);
        ++part.events_;
        if (part.Stopped()) return;
        --part.depth_;
        part.handler_.End(part, Local_name(element));
    }
    static void On_text(void* data, const XML_Char* text, int length) {
        auto& part = *static_cast<XmlPart*>(data);
        ++part.events_;
        if (part.Stopped()) return;
        part.handler_.Text(part, std::string_view(text, static_cast<std::size_t>(length)));
    }
    // No workbook part declares a document type; one that does could declare entities.
    static void On_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto& part = *static_cast<XmlPart*>(data);
        part.Fail(part.name_ +
                  " in the workbook has a document type declaration, which no "
                  "workbook part has");
    }

    std::string name_;
    XmlHandler& handler_;
    std::uint64_t maxBytes_;
    ZipFile file_;
    ParserBudget budget_;  // outlives the parser, which gives its blocks back to it
    std::unique_ptr<XML_ParserStruct, ParserFree> parser_;
    std::uint64_t bytes_ = 0;
    std::uint64_t events_ = 0;        // handler calls so far
    std::uint64_t eventsBefore_ = 0;  // before the last piece was parsed
    std::size_t chunk_ = ChunkBytes;
    int depth_ = 0;
    bool paused_ = false;
    bool finished_ = false;
    bool final_ = false;
    bool done_ = false;
    std::string failure_;
};

// The zip file at path, after checking that it is one and that it declares no more members than
// a workbook has (libzip would hold every member's entry before anything could be refused).
inline ZipArchive Open_zip(const std::string& path, const std::string& shownName) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 8> head{};
    if (file) file.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(file ? file.gcount() : 0);
    switch (Input_format_of(std::string_view(head.data(), got))) {
        case InputFormat::Zip:
            break;
        case InputFormat::CompoundFile:
            throw InputError(Compound_file_message(shownName));
        case InputFormat::Binary:
        case InputFormat::Text:
            throw InputError("cannot read " + shownName + ": not a workbook (xlsx or ods) file");
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error) {
        if (const auto entries = Declared_entries(file, size); entries > MaxZipEntries) {
            throw InputError("cannot read " + shownName + ": the zip file declares " +
                             std::to_string(*entries) + " members, more than the " +
                             std::to_string(MaxZipEntries) + " norav-score reads");
        }
    }
    return ZipArchive(path, shownName);
}

// What a zip file holds, from its members.
enum class ZipKind { Xlsx, Ods, OtherOpenDocument, BinaryWorkbook, Other };

inline ZipKind Zip_kind_of(const ZipArchive& zip) {
    // An OpenDocument file says what it is in its first member.
    if (zip.Has("mimetype")) {
        ZipFile file = zip.Open("mimetype");
        std::array<char, 128> type{};
        const zip_int64_t got = zip_fread(file.get(), type.data(), type.size());
        const std::string_view text(type.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
        if (text.starts_with("application/vnd.oasis.opendocument.spreadsheet")) return ZipKind::Ods;
        if (text.starts_with("application/vnd.oasis.opendocument")) {
            return ZipKind::OtherOpenDocument;
        }
    }
    if (zip.Has("xl/workbook.xml")) return ZipKind::Xlsx;
    if (zip.Has("xl/workbook.bin")) return ZipKind::BinaryWorkbook;
    return ZipKind::Other;
}

// Why a zip file of a kind other than Xlsx and Ods is not read; shownName names the file.
inline std::string Zip_kind_message(ZipKind kind, const std::string& shownName) {
    const std::string start = "cannot read " + shownName + ": ";
    switch (kind) {
        case ZipKind::OtherOpenDocument:
            return start +
                   "it is an OpenDocument file but not a spreadsheet; save the table as "
                   ".xlsx or .csv";
        case ZipKind::BinaryWorkbook:
            return start +
                   "it is a binary workbook (.xlsb), which norav-score does not read; "
                   "save it as .xlsx or .csv";
        default:
            return start +
                   "a zip file, but neither an xlsx workbook (it has no xl/workbook.xml) "
                   "nor an OpenDocument spreadsheet; save the table as .xlsx or .csv";
    }
}

// Parses the whole part (handlers that never pause).
inline void Parse_all(XmlPart& part) {
    while (part.Parse()) {
    }
}

}  // namespace detail
}  // namespace norav
