#include "cli/xlsx_sheet_reader.hpp"

#include <stdexcept>

namespace norav {

std::string Cell_name(std::uint64_t column, std::uint64_t row) {
    std::string letters;
    for (std::uint64_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters + std::to_string(row);
}

}  // namespace norav

#ifdef NORAV_HAVE_XLSX

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/csv_reader.hpp"
#include "cli/input_format.hpp"
#include "cli/text_lines.hpp"

namespace norav {

namespace {

constexpr std::size_t ChunkBytes = std::size_t{1} << 16;
// expat scans an unfinished tag again from its start with each piece it is given: while a piece
// brings no event, the next is twice as long, so that a long tag costs time in proportion to it.
constexpr std::size_t MaxChunkBytes = std::size_t{1} << 20;
// The workbook's index parts are a few kilobytes; the shared strings' XML is their text with
// its markup. Beyond these a part can only be a zip bomb, which would otherwise cost minutes.
constexpr std::uint64_t MaxIndexPartBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t MaxSharedStringsPartBytes = std::uint64_t{256} << 20;
// A workbook has tens of parts. libzip keeps every entry of the central directory in memory.
constexpr std::uint64_t MaxZipEntries = 10000;

std::string Mib(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Text from the file as a message shows it: on one line, and short.
std::string Quoted(std::string_view text) {
    constexpr std::size_t Shown = 40;
    std::string shown = Escape_line_breaks(text.substr(0, Shown));
    if (text.size() > Shown) shown += "...";
    return "\"" + shown + "\"";
}

// The name without its namespace prefix: writers differ in the prefixes they use.
std::string_view Local_name(const char* name) {
    const std::string_view text(name);
    const std::size_t colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

const char* Attribute(const char** attributes, std::string_view localName) {
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
        if (Local_name(attributes[i]) == localName) return attributes[i + 1];
    }
    return nullptr;
}

// "XFD", the name of a sheet's last column.
std::string Last_column() {
    const std::string last = Cell_name(XlsxSheetReader::MaxColumns - 1, 1);
    return last.substr(0, last.size() - 1);
}

// Decimal digits alone, up to limit; nullopt for anything else (a sign, a blank, no digit).
std::optional<std::uint64_t> Whole_number(std::string_view text, std::uint64_t limit) {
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
thread_local ParserBudget* currentBudget = nullptr;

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

void* Budget_malloc(std::size_t size) {
    ParserBudget* const budget = currentBudget;
    if (budget == nullptr || size > XlsxSheetReader::MaxParserBytes - budget->Used) return nullptr;
    void* const raw = std::malloc(sizeof(BlockHead) + size);
    if (raw == nullptr) return nullptr;
    auto* const head = static_cast<BlockHead*>(raw);
    *head = BlockHead{budget, size};
    budget->Used += size;
    return head + 1;
}

void Budget_free(void* block) {
    if (block == nullptr) return;
    BlockHead* const head = static_cast<BlockHead*>(block) - 1;
    head->Owner->Used -= head->Size;
    std::free(head);
}

void* Budget_realloc(void* block, std::size_t size) {
    if (block == nullptr) return Budget_malloc(size);
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    ParserBudget* const budget = head->Owner;
    const std::size_t old = head->Size;
    if (size > old && size - old > XlsxSheetReader::MaxParserBytes - budget->Used) return nullptr;
    void* const raw = std::realloc(head, sizeof(BlockHead) + size);
    if (raw == nullptr) return nullptr;
    head = static_cast<BlockHead*>(raw);
    budget->Used = budget->Used - old + size;
    head->Size = size;
    return head + 1;
}

const XML_Memory_Handling_Suite BudgetSuite{Budget_malloc, Budget_realloc, Budget_free};

// ---- The zip file -------------------------------------------------------------------------

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileClose>;

std::uint64_t Little_endian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The number of entries the zip's end record declares, read before libzip sizes its directory
// by it; nullopt when there is no end record to read (libzip then says what is wrong).
std::optional<std::uint64_t> Declared_entries(std::ifstream& file, std::uint64_t fileSize) {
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
    explicit ZipArchive(const std::string& path) {
        int error = 0;
        archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &error));
        if (!archive_) {
            zip_error_t detail;
            zip_error_init_with_code(&detail, error);
            const std::string reason = zip_error_strerror(&detail);
            zip_error_fini(&detail);
            throw InputError("cannot read " + path + ": a damaged zip file (" + reason + ")");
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
        return name_ + " in the workbook needs more than " + Mib(XlsxSheetReader::MaxParserBytes) +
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
        if (++part.depth_ > XlsxSheetReader::MaxDepth) {
            part.Fail(part.name_ + " in the workbook nests elements more than " +
                      std::to_string(XlsxSheetReader::MaxDepth) + " deep");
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

// ---- The parts --------------------------------------------------------------------------

// The first element with localName that has the attribute wanted (and, when match is given,
// whose attribute key equals it): the attribute's value.
class FirstMatch final : public XmlHandler {
  public:
    FirstMatch(std::string_view element, std::string_view wanted, std::string_view key = {},
               std::string_view match = {})
        : element_(element), wanted_(wanted), key_(key), match_(match) {}

    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        if (element != element_) return;
        if (!key_.empty()) {
            const char* const key = Attribute(attributes, key_);
            if (key == nullptr || match_ != key) return;
        }
        if (const char* const value = Attribute(attributes, wanted_)) {
            found_ = value;
            part.Finish();
        }
    }
    void End(XmlPart&, std::string_view) override {}
    void Text(XmlPart&, std::string_view) override {}

    const std::optional<std::string>& Found() const { return found_; }

  private:
    std::string_view element_;
    std::string_view wanted_;
    std::string_view key_;
    std::string_view match_;
    std::optional<std::string> found_;
};

// The workbook's shared strings, all in one block of text: an offset a string, no more.
class SharedStrings final : public XmlHandler {
  public:
    void Read(const ZipArchive& zip) {
        const std::string name = "xl/sharedStrings.xml";
        if (!zip.Has(name)) return;
        // The declared size is only a hint, and the budget caps what it may reserve.
        text_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
            zip.Declared_size(name), XlsxSheetReader::MaxSharedStringBytes)));
        XmlPart part(zip, name, *this, MaxSharedStringsPartBytes);
        while (part.Parse()) {
        }
    }

    // The string at index, empty when there is none.
    std::string_view At(std::uint64_t index) const {
        if (index >= starts_.size()) return {};
        const std::size_t start = starts_[index];
        const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
        return std::string_view(text_).substr(start, end - start);
    }

    void Start(XmlPart& part, std::string_view element, const char**) override {
        if (element == "si") {
            if (starts_.size() >= XlsxSheetReader::MaxSharedStrings) {
                part.Fail(part.Name() + " in the workbook holds more than " +
                          std::to_string(XlsxSheetReader::MaxSharedStrings) +
                          " shared strings, the most norav-score reads");
                return;
            }
            starts_.push_back(static_cast<std::uint32_t>(text_.size()));
            inString_ = true;
        } else if (element == "rPh") {
            ++phonetic_;
        } else if (element == "t") {
            inText_ = inString_ && phonetic_ == 0;
        }
    }
    void End(XmlPart&, std::string_view element) override {
        if (element == "si") {
            inString_ = false;
            inText_ = false;
        } else if (element == "rPh") {
            --phonetic_;
        } else if (element == "t") {
            inText_ = false;
        }
    }
    void Text(XmlPart& part, std::string_view text) override {
        if (!inText_) return;
        if (text.size() > XlsxSheetReader::MaxSharedStringBytes - text_.size()) {
            part.Fail(part.Name() + " in the workbook holds more than " +
                      Mib(XlsxSheetReader::MaxSharedStringBytes) +
                      " of shared strings, the most norav-score reads");
            return;
        }
        text_.append(text);
    }

  private:
    std::string text_;
    std::vector<std::uint32_t> starts_;  // the budget keeps offsets below 4 GiB
    bool inString_ = false;
    bool inText_ = false;
    int phonetic_ = 0;  // text inside rPh is a reading aid, not the value
};

enum class CellType { Number, Shared, Boolean, Other };

// The sheet's rows, one at a time into the record asked for.
class SheetRows final : public XmlHandler {
  public:
    explicit SheetRows(const SharedStrings& shared) : shared_(shared) {}

    // Reads the next row into record; false at the end of the sheet.
    bool Next(XmlPart& part, CsvRecord& record) {
        record.Fields.clear();
        record.Error.clear();
        record.Blank = false;
        record_ = &record;
        ready_ = false;
        while (!ready_ && part.Parse()) {
        }
        record_ = nullptr;
        return ready_;
    }

    void Taken(std::uint64_t bytes) override {
        bytes_ = bytes;
        if (bytes - edge_ <= CsvReader::MaxRawRecordBytes) return;
        const std::string within = " within " + Mib(CsvReader::MaxRawRecordBytes) + " of XML";
        if (inRow_) throw InputError("row " + std::to_string(row_) + " does not end" + within);
        throw InputError(row_ == 0 ? "the sheet's first row does not come" + within
                                   : "no row follows row " + std::to_string(row_) + within);
    }

    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        if (!inSheetData_) {
            inSheetData_ = element == "sheetData";
            return;
        }
        if (element == "row") {
            Start_row(part, Attribute(attributes, "r"));
        } else if (!inRow_) {
            return;
        } else if (element == "c") {
            Start_cell(part, Attribute(attributes, "r"), Attribute(attributes, "t"));
        } else if (!inCell_) {
            return;
        } else if (element == "rPh") {
            ++phonetic_;
        } else if (element == "v" || (element == "t" && phonetic_ == 0)) {
            inValue_ = true;
        }
    }

    void End(XmlPart& part, std::string_view element) override {
        if (!inSheetData_) return;
        if (element == "sheetData") {
            part.Finish();
        } else if (element == "row") {
            End_row(part);
        } else if (!inCell_) {
            return;
        } else if (element == "c") {
            Place_cell();
            ++column_;
            inCell_ = false;
        } else if (element == "rPh") {
            --phonetic_;
        } else if (element == "v" || element == "t") {
            inValue_ = false;
        }
    }

    void Text(XmlPart&, std::string_view text) override {
        if (!inValue_) return;
        // A cell longer than a row may hold is cut when placed; a byte more marks it.
        constexpr std::size_t Kept = CsvReader::MaxRecordBytes + 1;
        value_.append(text.substr(0, Kept - std::min(value_.size(), Kept)));
    }

  private:
    void Start_row(XmlPart& part, const char* number) {
        if (inRow_) {
            part.Fail("row " + std::to_string(row_) + " holds another row");
            return;
        }
        std::uint64_t row = row_ + 1;
        if (number != nullptr) {
            const auto value = Whole_number(number, XlsxSheetReader::MaxRows);
            if (!value || *value == 0) {
                part.Fail("after row " + std::to_string(row_) + ", a row numbered " +
                          Quoted(number));
                return;
            }
            row = *value;
        }
        if (row > XlsxSheetReader::MaxRows) {
            part.Fail("row " + (number != nullptr ? Quoted(number) : std::to_string(row)) +
                      " is past the last row of a sheet, " +
                      std::to_string(XlsxSheetReader::MaxRows));
            return;
        }
        row_ = row;
        record_->Line = row;
        record_->LastLine = row;
        inRow_ = true;
        column_ = 0;
        kept_ = 0;
        tooLong_ = false;
        valueBeyond_.clear();
        edge_ = bytes_;
    }

    void Start_cell(XmlPart& part, const char* reference, const char* type) {
        if (reference != nullptr) {
            // Letters for the column, digits for the row, as in "AB12".
            const std::string_view text(reference);
            std::size_t letters = 0;
            std::uint64_t column = 0;
            while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') {
                column = std::min<std::uint64_t>(
                    column * 26 + static_cast<std::uint64_t>(text[letters] - 'A' + 1),
                    XlsxSheetReader::MaxColumns + 1);
                ++letters;
            }
            const auto row = Whole_number(text.substr(letters), XlsxSheetReader::MaxRows);
            if (letters == 0 || !row || *row == 0) {
                part.Fail("row " + std::to_string(row_) + " has a cell named " + Quoted(reference) +
                          ", which names no cell of a sheet");
                return;
            }
            if (column > XlsxSheetReader::MaxColumns) {
                part.Fail("cell " + Quoted(reference) + " is past the last column of a sheet, " +
                          Last_column());
                return;
            }
            if (*row > XlsxSheetReader::MaxRows) {
                part.Fail("cell " + Quoted(reference) + " is past the last row of a sheet, " +
                          std::to_string(XlsxSheetReader::MaxRows));
                return;
            }
            column_ = column - 1;
        } else if (column_ >= XlsxSheetReader::MaxColumns) {
            part.Fail("row " + std::to_string(row_) +
                      " holds cells past the last column of a sheet, " + Last_column());
            return;
        }
        const std::string_view kind = type != nullptr ? type : "n";
        type_ = kind == "n"   ? CellType::Number
                : kind == "s" ? CellType::Shared
                : kind == "b" ? CellType::Boolean
                              : CellType::Other;
        value_.clear();
        inCell_ = true;
        inValue_ = false;
        phonetic_ = 0;
    }

    void Place_cell() {
        std::string_view text = value_;
        if (type_ == CellType::Shared) {
            // An index that is no number, or names no string, leaves the cell empty.
            const auto index = Whole_number(value_, XlsxSheetReader::MaxSharedStrings);
            text = index ? shared_.At(*index) : std::string_view();
        } else if (type_ == CellType::Boolean && !value_.empty()) {
            text = value_ == "1" ? "TRUE" : "FALSE";
        }
        if (text.empty()) return;  // a sheet's empty cell: nothing to place
        // As for a CSV record, a row too wide or too long is kept in part and reported.
        if (column_ >= CsvReader::MaxRecordFields) {
            if (valueBeyond_.empty()) valueBeyond_ = Cell_name(column_, row_);
            return;
        }
        std::vector<std::string>& fields = record_->Fields;
        if (fields.size() <= column_) fields.resize(static_cast<std::size_t>(column_) + 1);
        const std::size_t room = CsvReader::MaxRecordBytes - kept_;
        if (text.size() > room) {
            tooLong_ = true;
            text = text.substr(0, room);
        }
        fields[static_cast<std::size_t>(column_)].assign(text);
        kept_ += text.size();
    }

    void End_row(XmlPart& part) {
        if (!inRow_) return;
        inRow_ = false;
        edge_ = bytes_;
        std::vector<std::string>& fields = record_->Fields;
        record_->Blank = fields.empty();
        // A sheet leaves out empty cells; rows are made as wide as the header so that they read
        // as the same row written to CSV would.
        if (!record_->Blank) {
            if (width_ == 0) width_ = fields.size();
            if (fields.size() < width_) fields.resize(width_);
        }
        if (!valueBeyond_.empty()) {
            record_->Error = "the row has a value in cell " + valueBeyond_ + " beyond the " +
                             std::to_string(CsvReader::MaxRecordFields) + " cells a row may hold";
        } else if (tooLong_) {
            record_->Error = "the row's cells hold more than " +
                             std::to_string(CsvReader::MaxRecordBytes) + " bytes";
        }
        ready_ = true;
        part.Pause();
    }

    const SharedStrings& shared_;
    CsvRecord* record_ = nullptr;  // the record being read into, during Next
    bool ready_ = false;
    bool inSheetData_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    bool inValue_ = false;
    int phonetic_ = 0;
    std::uint64_t row_ = 0;  // the row being read, or the last one read
    std::uint64_t column_ = 0;
    CellType type_ = CellType::Number;
    std::string value_;
    std::size_t kept_ = 0;  // bytes of the row's cells
    bool tooLong_ = false;
    std::string valueBeyond_;  // the first cell with a value past the fields a row may have
    std::size_t width_ = 0;    // the header's
    std::uint64_t bytes_ = 0;  // XML inflated so far
    std::uint64_t edge_ = 0;   // where the last row started or ended
};

// Throws when the file is anything but a zip file; names what it is when that is known.
void Check_zip_file(const std::string& path, std::ifstream& file) {
    std::array<char, 8> head{};
    file.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    switch (Input_format_of(std::string_view(head.data(), got))) {
        case InputFormat::Zip:
            return;
        case InputFormat::CompoundFile:
            throw InputError(Compound_file_message(path));
        case InputFormat::Binary:
        case InputFormat::Text:
            break;
    }
    throw InputError("cannot read " + path + ": not a workbook (xlsx) file");
}

}  // namespace

namespace detail {

class XlsxSheetStream {
  public:
    explicit XlsxSheetStream(const std::string& path) : zip_(Opened(path)), rows_(shared_) {
        // An OpenDocument file is a zip too, and says so in its first member.
        if (zip_.Has("mimetype")) {
            const std::string type = Mime_type();
            if (type.starts_with("application/vnd.oasis.opendocument")) {
                const bool spreadsheet = type.find("spreadsheet") != std::string::npos;
                throw InputError("cannot read " + path + ": it is an OpenDocument " +
                                 (spreadsheet ? "spreadsheet (.ods)" : "file") +
                                 ", not an xlsx workbook; save it as .xlsx or as CSV");
            }
        }
        if (!zip_.Has("xl/workbook.xml")) {
            throw InputError("cannot read " + path +
                             ": a zip file but not an xlsx workbook (it has no xl/workbook.xml)");
        }
        shared_.Read(zip_);
        const std::string member = First_sheet_member();
        declared_ = zip_.Declared_size(member);
        sheet_ = std::make_unique<XmlPart>(zip_, member, rows_, 0);
        std::error_code error;
        const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
        size_ = error ? 0 : static_cast<std::uint64_t>(fileSize);
    }

    bool Next(CsvRecord& record) {
        if (ended_) return false;
        if (rows_.Next(*sheet_, record)) return true;
        ended_ = true;
        return false;
    }

    std::uint64_t Bytes_read() const {
        if (ended_) return size_;
        const std::uint64_t parsed = sheet_->Bytes();
        if (declared_ == 0 || parsed >= declared_) return size_;
        return static_cast<std::uint64_t>(static_cast<double>(size_) *
                                          (static_cast<double>(parsed) / declared_));
    }

  private:
    static ZipArchive Opened(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) throw InputError("cannot read " + path + ": not a workbook (xlsx) file");
        Check_zip_file(path, file);
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error) {
            if (const auto entries = Declared_entries(file, size); entries > MaxZipEntries) {
                throw InputError("cannot read " + path + ": the zip file declares " +
                                 std::to_string(*entries) + " members, more than the " +
                                 std::to_string(MaxZipEntries) + " norav-score reads");
            }
        }
        return ZipArchive(path);
    }

    std::string Mime_type() const {
        ZipFile file = zip_.Open("mimetype");
        std::array<char, 128> type{};
        const zip_int64_t got = zip_fread(file.get(), type.data(), type.size());
        return got > 0 ? std::string(type.data(), static_cast<std::size_t>(got)) : std::string();
    }

    // The zip member of the first sheet, through the workbook's relationships.
    std::string First_sheet_member() const {
        FirstMatch sheet("sheet", "id");
        {
            XmlPart part(zip_, "xl/workbook.xml", sheet, MaxIndexPartBytes);
            while (part.Parse()) {
            }
        }
        if (!sheet.Found()) throw InputError("the workbook has no sheet");
        FirstMatch relation("Relationship", "Target", "Id", *sheet.Found());
        {
            XmlPart part(zip_, "xl/_rels/workbook.xml.rels", relation, MaxIndexPartBytes);
            while (part.Parse()) {
            }
        }
        if (!relation.Found() || relation.Found()->empty()) {
            throw InputError("the workbook's first sheet cannot be found");
        }
        const std::string& target = *relation.Found();
        return target.starts_with('/') ? target.substr(1) : "xl/" + target;
    }

    ZipArchive zip_;
    SharedStrings shared_;
    SheetRows rows_;
    std::unique_ptr<XmlPart> sheet_;
    std::uint64_t declared_ = 0;
    std::uint64_t size_ = 0;
    bool ended_ = false;
};

}  // namespace detail

XlsxSheetReader::XlsxSheetReader(const std::string& path)
    : stream_(std::make_unique<detail::XlsxSheetStream>(path)) {}

XlsxSheetReader::~XlsxSheetReader() = default;

bool XlsxSheetReader::Next(CsvRecord& record) { return stream_->Next(record); }

std::uint64_t XlsxSheetReader::Bytes_read() const { return stream_->Bytes_read(); }

}  // namespace norav

#else

namespace norav {

namespace detail {
class XlsxSheetStream {};
}  // namespace detail

XlsxSheetReader::XlsxSheetReader(const std::string&) {
    throw std::runtime_error("this build of norav-score does not read workbooks");
}
XlsxSheetReader::~XlsxSheetReader() = default;
bool XlsxSheetReader::Next(CsvRecord&) { return false; }
std::uint64_t XlsxSheetReader::Bytes_read() const { return 0; }

}  // namespace norav

#endif
