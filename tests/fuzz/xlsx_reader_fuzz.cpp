// The workbook readers under libFuzzer. The first byte, modulo 3, picks what the rest is: 0, a
// whole file (a zip, or anything else), opened by its content as an xlsx workbook or an
// OpenDocument spreadsheet; 1, the first sheet's XML, then optionally "\n%%\n" and the shared
// strings' XML, then optionally "\n%%\n" and the styles' XML, put into a workbook here; 2, an
// OpenDocument spreadsheet's content.xml, put into one here. Made here, mutations reach the XML
// rather than die in the zip's checksums. Whatever the input, reading ends in rows or in an
// error, never in a crash or a leak, and no row passes the bounds a CSV record has.

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_folder.hpp"
#include "tables/csv_reader.hpp"
#include "tables/ods_sheet_reader.hpp"
#include "tables/workbook_source.hpp"
#include "tables/xlsx_sheet_reader.hpp"

namespace {

bool Names_a_test(const std::vector<std::string>& header) {
    return std::any_of(header.begin(), header.end(),
                       [](const std::string& cell) { return cell.ends_with("_test"); });
}

const norav::tests::TempFolder& Folder() {
    static const norav::tests::TempFolder folder("norav-xlsx-fuzz");
    return folder;
}

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

using Members = std::vector<std::pair<const char*, std::string_view>>;

// A zip of the members, stored without deflating.
bool Write_zip(const std::string& path, const Members& members) {
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(
        zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) return false;
    auto add = [&](const char* name, std::string_view data) {
        zip_source_t* const source = zip_source_buffer(archive.get(), data.data(), data.size(), 0);
        if (source == nullptr) return false;
        const zip_int64_t index = zip_file_add(archive.get(), name, source, ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        return zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                        ZIP_CM_STORE, 0) == 0;
    };
    for (const auto& [name, data] : members) {
        if (!data.empty() && !add(name, data)) return false;
    }
    // zip_close frees the archive only when it succeeds.
    if (zip_close(archive.get()) != 0) return false;
    archive.release();
    return true;
}

// A workbook with the sheet and, when not empty, the shared strings and the styles.
bool Write_workbook(const std::string& path, std::string_view sheet, std::string_view shared,
                    std::string_view styles) {
    static const std::string workbook =
        "<workbook xmlns:r=\"r\"><workbookPr date1904=\"1\"/><sheets><sheet name=\"S\" "
        "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const std::string relations =
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>";
    return Write_zip(path, {{"xl/workbook.xml", workbook},
                            {"xl/_rels/workbook.xml.rels", relations},
                            {"xl/worksheets/sheet1.xml", sheet},
                            {"xl/sharedStrings.xml", shared},
                            {"xl/styles.xml", styles}});
}

// The next piece of rest up to "\n%%\n", taken from it.
std::string_view Next_piece(std::string_view& rest) {
    const std::size_t split = rest.find("\n%%\n");
    const std::string_view piece = rest.substr(0, split);
    rest = split == std::string_view::npos ? std::string_view() : rest.substr(split + 4);
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = (Folder().Path() / "input.xlsx").string();
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int form = data[0] % 3;
    if (form == 0) {
        Folder().Write("input.xlsx", rest);
    } else if (form == 1) {
        const std::string_view sheet = Next_piece(rest);
        const std::string_view shared = Next_piece(rest);
        if (!Write_workbook(path, sheet, shared, rest)) return 0;
    } else if (!Write_zip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                 {"content.xml", rest}})) {
        return 0;
    }
    try {
        // A whole file goes by its content, and takes the first sheet whose header has a cell
        // that ends in "_test", as the batch scorer looks for score columns.
        norav::SheetChoice choice;
        if (form == 0) choice.Holds_scores = Names_a_test;
        std::unique_ptr<norav::SheetSource> reader =
            form == 0   ? norav::Open_workbook(path, "input", choice)
            : form == 1 ? std::unique_ptr<norav::SheetSource>(
                              std::make_unique<norav::XlsxSheetReader>(path))
                        : std::make_unique<norav::OdsSheetReader>(path);
        norav::CsvRecord record;
        while (reader->Next(record)) {
            std::size_t bytes = 0;
            for (const std::string& field : record.Fields) bytes += field.size();
            if (record.Fields.size() > norav::CsvReader::MaxRecordFields ||
                bytes > norav::CsvReader::MaxRecordBytes || record.Line == 0 ||
                record.Line > norav::XlsxSheetReader::MaxRows) {
                std::abort();
            }
        }
    } catch (const std::runtime_error&) {
        // A refusal with its message is what hostile input should get.
    }
    return 0;
}
