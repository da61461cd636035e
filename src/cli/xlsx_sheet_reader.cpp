#include "cli/xlsx_sheet_reader.hpp"

#include <stdexcept>

#ifdef NORAV_HAVE_XLSX

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace norav {

namespace {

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

class ZipArchive {
  public:
    explicit ZipArchive(const std::string& path) {
        int error = 0;
        archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (archive_ == nullptr) {
            throw std::runtime_error("cannot read " + path + ": not a workbook (xlsx) file");
        }
    }
    ~ZipArchive() { zip_discard(archive_); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool Has(const std::string& name) const {
        return zip_name_locate(archive_, name.c_str(), 0) >= 0;
    }

    std::string Read(const std::string& name) const {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat(archive_, name.c_str(), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
            throw std::runtime_error("the workbook has no " + name);
        }
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(archive_, name.c_str(), 0),
                                                               zip_fclose);
        if (!file) throw std::runtime_error("cannot read " + name + " in the workbook");
        std::string text(static_cast<std::size_t>(info.size), '\0');
        std::size_t got = 0;
        while (got < text.size()) {
            const zip_int64_t n = zip_fread(file.get(), text.data() + got, text.size() - got);
            if (n <= 0) throw std::runtime_error("cannot read " + name + " in the workbook");
            got += static_cast<std::size_t>(n);
        }
        return text;
    }

  private:
    zip_t* archive_ = nullptr;
};

// Streams one XML document through expat to three handlers.
struct XmlHandlers {
    std::function<void(std::string_view, const char**)> Start;
    std::function<void(std::string_view)> End;
    std::function<void(std::string_view)> Text;
};

void Parse_xml(const std::string& document, const std::string& name, XmlHandlers& handlers) {
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                   XML_ParserFree);
    if (!parser) throw std::runtime_error("out of memory");
    XML_SetUserData(parser.get(), &handlers);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* element, const XML_Char** attributes) {
            auto& h = *static_cast<XmlHandlers*>(data);
            if (h.Start) h.Start(Local_name(element), attributes);
        },
        [](void* data, const XML_Char* element) {
            auto& h = *static_cast<XmlHandlers*>(data);
            if (h.End) h.End(Local_name(element));
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        auto& h = *static_cast<XmlHandlers*>(data);
        if (h.Text) h.Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), 1) ==
        XML_STATUS_ERROR) {
        throw std::runtime_error(name + " in the workbook is not well-formed XML: " +
                                 XML_ErrorString(XML_GetErrorCode(parser.get())));
    }
}

// The zip member of the first sheet, through the workbook's relationships.
std::string First_sheet_member(const ZipArchive& zip) {
    std::string relation;
    XmlHandlers book;
    book.Start = [&](std::string_view element, const char** attributes) {
        if (element != "sheet" || !relation.empty()) return;
        if (const char* id = Attribute(attributes, "id")) relation = id;
    };
    Parse_xml(zip.Read("xl/workbook.xml"), "xl/workbook.xml", book);
    if (relation.empty()) throw std::runtime_error("the workbook has no sheet");

    std::string target;
    XmlHandlers relations;
    relations.Start = [&](std::string_view element, const char** attributes) {
        if (element != "Relationship") return;
        const char* id = Attribute(attributes, "Id");
        const char* to = Attribute(attributes, "Target");
        if (id != nullptr && to != nullptr && relation == id) target = to;
    };
    Parse_xml(zip.Read("xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels", relations);
    if (target.empty()) throw std::runtime_error("the workbook's first sheet cannot be found");
    return target.starts_with('/') ? target.substr(1) : "xl/" + target;
}

std::vector<std::string> Shared_strings(const ZipArchive& zip) {
    std::vector<std::string> strings;
    if (!zip.Has("xl/sharedStrings.xml")) return strings;
    bool inText = false;
    int phonetic = 0;  // text inside rPh is a reading aid, not the value
    XmlHandlers handlers;
    handlers.Start = [&](std::string_view element, const char**) {
        if (element == "si") strings.emplace_back();
        if (element == "rPh") ++phonetic;
        if (element == "t") inText = phonetic == 0 && !strings.empty();
    };
    handlers.End = [&](std::string_view element) {
        if (element == "rPh") --phonetic;
        if (element == "t") inText = false;
    };
    handlers.Text = [&](std::string_view text) {
        if (inText) strings.back().append(text);
    };
    Parse_xml(zip.Read("xl/sharedStrings.xml"), "xl/sharedStrings.xml", handlers);
    return strings;
}

// "BC12" -> column 54 (0-based); -1 when the reference has no letters.
long Column_of(const char* reference) {
    long column = 0;
    bool any = false;
    for (const char* c = reference; *c >= 'A' && *c <= 'Z'; ++c) {
        column = column * 26 + (*c - 'A' + 1);
        any = true;
        if (column > 1 << 20) break;
    }
    return any ? column - 1 : -1;
}

}  // namespace

XlsxSheetReader::XlsxSheetReader(const std::string& path) {
    const ZipArchive zip(path);
    const std::vector<std::string> shared = Shared_strings(zip);
    const std::string member = First_sheet_member(zip);
    const std::string sheet = zip.Read(member);
    // Progress is measured against the workbook file's size, as for a CSV file.
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    size_ = error ? 0 : static_cast<std::uint64_t>(fileSize);

    std::uint64_t rowNumber = 0;
    long column = 0;
    std::string type;
    std::string value;
    bool inValue = false;
    XmlHandlers handlers;
    handlers.Start = [&](std::string_view element, const char** attributes) {
        if (element == "row") {
            const char* r = Attribute(attributes, "r");
            rowNumber = r != nullptr ? std::strtoull(r, nullptr, 10) : rowNumber + 1;
            rows_.emplace_back();
            rows_.back().Line = rowNumber;
            column = 0;
        } else if (element == "c" && !rows_.empty()) {
            const char* r = Attribute(attributes, "r");
            const long at = r != nullptr ? Column_of(r) : -1;
            if (at >= 0) column = at;
            const char* t = Attribute(attributes, "t");
            type = t != nullptr ? t : "n";
            value.clear();
        } else if (element == "v" || element == "t") {
            inValue = true;
        }
    };
    handlers.End = [&](std::string_view element) {
        if (element == "v" || element == "t") {
            inValue = false;
        } else if (element == "c" && !rows_.empty()) {
            std::string cell = value;
            if (type == "s") {
                const unsigned long index = std::strtoul(value.c_str(), nullptr, 10);
                cell = index < shared.size() ? shared[index] : std::string();
            } else if (type == "b") {
                cell = value == "1" ? "TRUE" : "FALSE";
            }
            auto& fields = rows_.back().Fields;
            if (!cell.empty()) {
                if (fields.size() <= static_cast<std::size_t>(column)) {
                    fields.resize(static_cast<std::size_t>(column) + 1);
                }
                fields[static_cast<std::size_t>(column)] = std::move(cell);
            }
            ++column;
        }
    };
    handlers.Text = [&](std::string_view text) {
        if (inValue) value.append(text);
    };
    Parse_xml(sheet, member, handlers);

    // A sheet leaves out empty cells; rows are made as wide as the header so that they read as
    // the same row written to CSV would.
    std::size_t width = 0;
    for (const CsvRecord& row : rows_) {
        if (!row.Fields.empty()) {
            width = row.Fields.size();
            break;
        }
    }
    for (CsvRecord& row : rows_) {
        row.Blank = row.Fields.empty();
        if (!row.Blank && row.Fields.size() < width) row.Fields.resize(width);
    }
}

bool XlsxSheetReader::Next(CsvRecord& record) {
    if (next_ >= rows_.size()) return false;
    record = std::move(rows_[next_++]);
    return true;
}

std::uint64_t XlsxSheetReader::Bytes_read() const {
    return rows_.empty() ? size_ : size_ * next_ / rows_.size();
}

}  // namespace norav

#else

namespace norav {

XlsxSheetReader::XlsxSheetReader(const std::string&) {
    throw std::runtime_error("this build of norav-score does not read workbooks");
}
bool XlsxSheetReader::Next(CsvRecord&) { return false; }
std::uint64_t XlsxSheetReader::Bytes_read() const { return 0; }

}  // namespace norav

#endif
