// The workbook reader under libFuzzer. The first byte picks what the rest is: even, a whole file
// (a zip, or anything else); odd, the first sheet's XML, then optionally "\n%%\n" and the shared
// strings' XML, put into a workbook here so that mutations reach the XML rather than die in the
// zip's checksums. Whatever the input, reading ends in rows or in an error, never in a crash or a
// leak, and no row passes the bounds a CSV record has.

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/csv_reader.hpp"
#include "cli/xlsx_sheet_reader.hpp"
#include "support/temp_folder.hpp"

namespace {

const norav::tests::TempFolder& Folder() {
    static const norav::tests::TempFolder folder("norav-xlsx-fuzz");
    return folder;
}

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// A workbook with the sheet and, when not empty, the shared strings, stored without deflating.
bool Write_workbook(const std::string& path, std::string_view sheet, std::string_view shared) {
    static const std::string workbook =
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
        "</sheets></workbook>";
    static const std::string relations =
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>";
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
    if (!add("xl/workbook.xml", workbook) || !add("xl/_rels/workbook.xml.rels", relations) ||
        !add("xl/worksheets/sheet1.xml", sheet) ||
        (!shared.empty() && !add("xl/sharedStrings.xml", shared))) {
        return false;
    }
    // zip_close frees the archive only when it succeeds.
    if (zip_close(archive.get()) != 0) return false;
    archive.release();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = (Folder().Path() / "input.xlsx").string();
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        Folder().Write("input.xlsx", rest);
    } else {
        const std::size_t split = rest.find("\n%%\n");
        const std::string_view sheet = rest.substr(0, split);
        const std::string_view shared =
            split == std::string_view::npos ? std::string_view() : rest.substr(split + 4);
        if (!Write_workbook(path, sheet, shared)) return 0;
    }
    try {
        norav::XlsxSheetReader reader(path);
        norav::CsvRecord record;
        while (reader.Next(record)) {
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
