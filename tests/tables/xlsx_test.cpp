/*
 * Builds workbooks as zip archives in temporary folders, reads them back through the xlsx and ods
 * readers, and compares fields, row numbers and error messages. Write_zip turns a list of Members
 * into an archive, the Write_ helpers above it supply the XML parts that tie a workbook together,
 * and Read_sheet and Fields_of drain a reader into rows. Other tests call the number-format,
 * sheet-choice and spooling functions directly. All this needs NORAV_HAVE_XLSX; without it one
 * test checks that the reader throws, while the test of a file's first bytes is built either way.
 */
#include <gtest/gtest.h>

#ifdef NORAV_HAVE_XLSX
#include <zip.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "support/temp_folder.hpp"
#include "tables/csv_reader.hpp"
#include "tables/input_format.hpp"
#include "tables/ods_sheet_reader.hpp"
#include "tables/sheet_values.hpp"
#include "tables/workbook_source.hpp"
#include "tables/xlsx_sheet_reader.hpp"

namespace norav::tests {
namespace {

#ifdef NORAV_HAVE_XLSX

// A header with a cell that ends in "_test", as the batch scorer's test of score columns would
// pass it: the readers are given the test, and know nothing of scores.
bool Names_a_score(const std::vector<std::string>& header) {
    // True as soon as one cell matches, so "story_immediate_test" makes a header count while "id"
    // and "age" do not. An empty header gives false.
    return std::any_of(header.begin(), header.end(),
                       [](const std::string& cell) { return cell.ends_with("_test"); });
}

// Reads the sheet that is taken when no choice is given, header row included, so records[0] is the
// header. The one record is reused by Next and copied out each time. Errors from opening or
// reading pass through to the caller.
std::vector<CsvRecord> Read_sheet(const std::string& path) {
    XlsxSheetReader reader(path);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.Next(record)) records.push_back(record);
    return records;
}

TEST(Xlsx, FilesThatAreNoWorkbookAreNamed) {
    const TempFolder folder("norav-xlsx");
    const auto path = folder.Path() / "text.xlsx";
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // reader opens the file.
    std::ofstream(path) << "id,story_delayed_test\n";
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {path.string(), "not a workbook (xlsx or ods) file"},
        {(folder.Path() / "absent.xlsx").string(), "not a workbook (xlsx or ods) file"},
    };
    // A text file and a path that does not exist must give the same message. The constructor
    // itself has to throw, as no row is asked for.
    for (const auto& c : cases) {
        try {
            XlsxSheetReader reader(c.Path);
            ADD_FAILURE() << c.Path;
        } catch (const std::runtime_error& e) {
            // Only a part of the message is looked for, so it may also name the file.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

// ---- Hostile workbooks, made with libzip at test time ----

const std::string SheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
// Closes what SheetStart opens. Tests that need more after the rows, such as a filter, write these
// tags themselves.
const std::string SheetEnd = "</sheetData></worksheet>";
// The cells carry their text inline, so a workbook with this header needs no shared strings part.
const std::string HeaderRow =
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>id</t></is></c>"
    "<c r=\"B1\" t=\"inlineStr\"><is><t>story_immediate_test</t></is></c></row>";

// One file inside the archive: its full path there and its bytes before compression.
struct Member {
    std::string Name;
    std::string Data;
};

// A zip of the members, deflated, written as path.
void Write_zip(const std::filesystem::path& path, const std::vector<Member>& members) {
    // ZIP_TRUNCATE empties a file already at the path, so a test can write the same name again for
    // each of its cases without members left from the one before.
    int error = 0;
    zip_t* const archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const Member& member : members) {
        // The last argument 0 leaves the buffer with the caller: libzip keeps only the pointer and
        // reads the bytes when the archive is closed. The members must therefore stay alive and
        // unchanged until zip_close returns.
        zip_source_t* const source =
            zip_source_buffer(archive, member.Data.data(), member.Data.size(), 0);
        ASSERT_NE(source, nullptr);
        // Once the file is added, the archive owns the source, so it is not freed here.
        ASSERT_GE(zip_file_add(archive, member.Name.c_str(), source, ZIP_FL_OVERWRITE), 0)
            << zip_strerror(archive);
    }
    // The archive is compressed and written here, so errors of the disk or of a source show up
    // only now. A failed ASSERT leaves this function alone, and the test that called it runs on.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// A workbook whose first sheet is sheet, with shared strings when shared is not empty.
std::filesystem::path Write_book(const TempFolder& folder, const std::string& name,
                                 const std::string& sheet, const std::string& shared = {}) {
    // The members form the chain a reader follows: the workbook lists the sheet under the id rId1,
    // the relations map rId1 to worksheets/sheet1.xml, and that target is relative to xl/.
    // Changing an id or a path in one place breaks the chain unless the others follow.
    std::vector<Member> members = {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
         "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    // Without shared strings the part is left out altogether, which differs from a part that is
    // there and empty.
    if (!shared.empty()) members.push_back({"xl/sharedStrings.xml", shared});
    const std::filesystem::path path = folder.Path() / name;
    Write_zip(path, members);
    return path;
}

// Reserves the whole length first, so that large inputs such as a million shared strings are built
// without repeated copying. Zero times gives an empty string.
std::string Repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out.append(text);
    return out;
}

// The message of the error that stops reading the workbook at path, "" when none does.
std::string Reading_error(const std::filesystem::path& path) {
    try {
        // The sheet is drained, not just opened, since some errors come only with a later row.
        // Only InputError is turned into a message; an exception of another type leaves the
        // function and fails the test.
        Read_sheet(path.string());
    } catch (const InputError& e) {
        return e.what();
    }
    return {};
}

// Each breaks a sheet's grid or one of the reader's bounds: the reading stops with a message
// that names the place or the bound, before anything grows without limit.
TEST(Xlsx, HostileWorkbooksStopNamingTheBoundOrThePlace) {
    const TempFolder folder("norav-xlsx");
    // Left open on purpose: a case adds its own cell after A2 and then closes the row.
    const std::string row2 = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>P1</t></is></c>";
    // Some sheets end without SheetEnd. Their error belongs to a cell, so it has to be raised when
    // that cell is met, before the parser reaches the missing end and calls the XML not
    // well-formed.
    const struct {
        std::string Name;
        // The column cases sit at the edge of the grid: XFD is 24 * 676 + 6 * 26 + 4 = 16384, so
        // XFE is the first column past it. The long row holds 65 MiB of spaces against a bound of
        // 64, and such runs deflate to a small file.
        std::string Sheet;
        // The shared strings exceed their bounds by one: one string more than MaxSharedStrings, or
        // two strings of half the byte bound and half plus one. Neither string is too long by
        // itself, so this fails unless the bytes are added up over the strings.
        std::string Shared;
        std::string Message;
    } cases[] = {
        {"a column past XFD", SheetStart + HeaderRow + row2 + "<c r=\"XFE2\"><v>1</v></c></row>",
         "", "cell \"XFE2\" is past the last column of a sheet, XFD"},
        {"column letters of a million columns",
         SheetStart + HeaderRow + "<row r=\"4\"><c r=\"ZZZZZ4\"><v>1</v></c></row>" + SheetEnd, "",
         "cell \"ZZZZZ4\" is past the last column of a sheet, XFD"},
        {"a cell past row 1048576", SheetStart + HeaderRow + row2 + "<c r=\"B1048577\"/></row>", "",
         "cell \"B1048577\" is past the last row of a sheet, 1048576"},
        {"a row past 1048576",
         SheetStart + HeaderRow + "<row r=\"1048577\"><c><v>1</v></c></row>" + SheetEnd, "",
         "row \"1048577\" is past the last row of a sheet, 1048576"},
        {"row numbers that run past the last row",
         SheetStart + "<row r=\"1048576\"><c><v>1</v></c></row><row/>" + SheetEnd, "",
         "row 1048577 is past the last row of a sheet, 1048576"},
        {"cells without references that run past XFD",
         SheetStart + HeaderRow + "<row r=\"2\"><c r=\"XFD2\"/><c><v>1</v></c></row>" + SheetEnd,
         "", "row 2 holds cells past the last column of a sheet, XFD"},
        {"a cell reference that names no cell",
         SheetStart + HeaderRow + row2 + "<c r=\"2B\"/></row>" + SheetEnd, "",
         "row 2 has a cell named \"2B\", which names no cell of a sheet"},
        {"elements nested 300 deep",
         SheetStart + HeaderRow + row2 + "<c r=\"B2\">" + Repeated("<a>", 300) +
             Repeated("</a>", 300) + "</c></row>" + SheetEnd,
         "", "xl/worksheets/sheet1.xml in the workbook nests elements more than 256 deep"},
        {"one more shared string than the reader takes", SheetStart + HeaderRow + SheetEnd,
         "<sst>" + Repeated("<si><t>a</t></si>", XlsxSheetReader::MaxSharedStrings + 1) + "</sst>",
         "xl/sharedStrings.xml in the workbook holds more than 1048576 shared strings"},
        {"one byte of shared strings more than the reader takes", SheetStart + HeaderRow + SheetEnd,
         "<sst><si><t>" + std::string(XlsxSheetReader::MaxSharedStringBytes / 2, 'a') +
             "</t></si><si><t>" + std::string(XlsxSheetReader::MaxSharedStringBytes / 2 + 1, 'b') +
             "</t></si></sst>",
         "xl/sharedStrings.xml in the workbook holds more than 16 MiB of shared strings"},
        {"a tag longer than the parser's memory",
         SheetStart + HeaderRow + "<row r=\"2\" x=\"" +
             std::string(XlsxSheetReader::MaxParserBytes, 'x') + "\"/>" + SheetEnd,
         "", "xl/worksheets/sheet1.xml in the workbook needs more than 8 MiB to parse"},
        {"more element names than the parser's memory holds",
         [] {
             std::string sheet = SheetStart + HeaderRow;
             // Every element has a name of its own and is closed at once, so the nesting stays
             // flat and it is the number of different names that fills the parser's memory.
             for (int i = 0; i < 400000; ++i) sheet += "<e" + std::to_string(i) + "/>";
             return sheet + SheetEnd;
         }(),
         "", "xl/worksheets/sheet1.xml in the workbook needs more than 8 MiB to parse"},
        {"a row that does not end within 64 MiB",
         SheetStart + HeaderRow + row2 + "<c r=\"B2\"><f>" + std::string(65 << 20, ' ') +
             "</f></c></row>" + SheetEnd,
         "", "row 2 does not end within 64 MiB of XML"},
        {"a document type that could declare entities",
         "<!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]>" + SheetStart + HeaderRow + SheetEnd, "",
         "xl/worksheets/sheet1.xml in the workbook has a document type declaration"},
        {"XML cut short", SheetStart + HeaderRow + "<row r=\"2\"><c", "",
         "xl/worksheets/sheet1.xml in the workbook is not well-formed XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case writes over the same file, which works because Write_zip truncates it and
        // Reading_error has let go of the reader before it returns.
        const auto path = Write_book(folder, "hostile.xlsx", c.Sheet, c.Shared);
        const std::string message = Reading_error(path);
        // When nothing stops the reading the message is empty and the search fails, so a case that
        // reads through is reported too.
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
}

// Zip entries declare what they inflate to; the reader takes what really comes. Sizes of 4 GB,
// past what an int holds, change nothing.
TEST(Xlsx, DeclaredSizesAreNotTrusted) {
    const TempFolder folder("norav-xlsx");
    const std::string sheet = SheetStart + HeaderRow +
                              "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>P1</t></is></c>"
                              "<c r=\"B2\"><v>30</v></c></row>" +
                              SheetEnd;
    const auto path = Write_book(folder, "declared.xlsx", sheet);
    // The archive is written as a correct one first, then changed byte by byte, since libzip would
    // fill in the true sizes itself.
    std::string bytes = Read_bytes(path);
    const std::string name = "xl/worksheets/sheet1.xml";
    // Zip headers store numbers with the lowest byte first. The shift binds tighter than the &, so
    // step i takes the i-th byte from the low end.
    auto patch = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    int patched = 0;
    // The uncompressed size: at 22 in a local header, at 24 in a central directory entry.
    for (const auto& [signature, sizeAt, nameAt] :
         {std::tuple{std::string("PK\x03\x04"), 22, 30}, {std::string("PK\x01\x02"), 24, 46}}) {
        // The search goes on four bytes later, just past the signature found, so each place is
        // looked at once.
        for (std::size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 4)) {
            // The name starts 30 bytes into a local header and 46 bytes into a directory entry.
            // Comparing it passes over the other members.
            if (bytes.compare(at + nameAt, name.size(), name) != 0) continue;
            patch(at + sizeAt, 4076863750u);
            ++patched;
        }
    }
    // One local header and one directory entry. Without this check the test could pass with
    // nothing changed.
    ASSERT_EQ(patched, 2);
    folder.Write("declared.xlsx", bytes);

    // The rows must come out whole although both headers now declare about 4 GB for a few hundred
    // bytes of XML.
    const std::vector<CsvRecord> records = Read_sheet(path.string());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Fields, (std::vector<std::string>{"id", "story_immediate_test"}));
    EXPECT_EQ(records[1].Fields, (std::vector<std::string>{"P1", "30"}));
}

// A row is bounded as a CSV record is: cells past the 4096th, or more than 1 MiB of cells, reject
// the row with its error and keep only what fits; the rows after it read on. A cell at XFD thus
// costs no 16,384 fields, and a long shared string used by many cells is copied only as far as
// one row takes.
TEST(Xlsx, RowsAreBoundedAsCsvRecordsAre) {
    const TempFolder folder("norav-xlsx");
    // Cell_name counts columns from 0 and rows from 1. The last column a row may hold is number
    // 4095: FAN is 6 * 676 + 1 * 26 + 14 = 4096 when counted from 1. The next one, FAO, is the
    // first to be refused.
    const std::string lastField = Cell_name(CsvReader::MaxRecordFields - 1, 2);
    const std::string pastFields = Cell_name(CsvReader::MaxRecordFields, 3);
    // Row 2 ends exactly at the last allowed column and row 3 goes one past it. Row 5 uses the
    // long shared string once, exactly filling the byte bound, and row 6 uses it three times. Row
    // 7 is plain, to show that reading recovers.
    const std::string sheet =
        SheetStart + HeaderRow + "<row r=\"2\"><c r=\"" + lastField + "\"><v>7</v></c></row>" +
        "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"" + pastFields + "\"><v>8</v></c></row>" +
        "<row r=\"4\"><c r=\"A4\"><v>2</v></c><c r=\"XFD4\"><v>9</v></c></row>" +
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>0</v></c></row>" +
        "<row r=\"6\"><c r=\"A6\" t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c>" +
        "<c t=\"s\"><v>0</v></c></row>" + "<row r=\"7\"><c r=\"A7\"><v>3</v></c></row>" + SheetEnd;
    // As long as the byte bound of a whole record, so one use fits and a second does not.
    const std::string note(CsvReader::MaxRecordBytes, 'n');
    const auto path =
        Write_book(folder, "wide.xlsx", sheet, "<sst><si><t>" + note + "</t></si></sst>");
    const std::vector<CsvRecord> records = Read_sheet(path.string());
    // Seven rows give seven records: a rejected row is still handed on, with its Error set, and
    // keeps its place.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(lastField, "FAN2");
    EXPECT_EQ(Cell_name(0, 1), "A1");
    // Past Z the letters run on as AA, AB: counted from 0, column 26 is AA and column 27 is AB.
    EXPECT_EQ(Cell_name(27, 5), "AB5");
    EXPECT_EQ(Cell_name(XlsxSheetReader::MaxColumns - 1, XlsxSheetReader::MaxRows), "XFD1048576");

    EXPECT_EQ(records[1].Error, "");
    // A single value in the last allowed column still gives 4096 fields, the 4095 before it being
    // empty.
    ASSERT_EQ(records[1].Fields.size(), CsvReader::MaxRecordFields);
    EXPECT_EQ(records[1].Fields.back(), "7");
    const struct {
        // The index into records, one less than the row number: record 2 is row 3.
        std::size_t Record;
        std::string Error;
    } rejected[] = {
        {2, "the row has a value in cell FAO3 beyond the 4096 cells a row may hold"},
        {3, "the row has a value in cell XFD4 beyond the 4096 cells a row may hold"},
        {5, "the row's cells hold more than 1048576 bytes"},
    };
    for (const auto& r : rejected) {
        const CsvRecord& record = records[r.Record];
        EXPECT_EQ(record.Error, r.Error) << record.Line;
        EXPECT_LE(record.Fields.size(), CsvReader::MaxRecordFields);
        // Even a rejected row must stay within both bounds, since a caller may hold on to its
        // fields.
        std::size_t bytes = 0;
        for (const std::string& field : record.Fields) bytes += field.size();
        EXPECT_LE(bytes, CsvReader::MaxRecordBytes);
    }
    EXPECT_EQ(records[2].Fields[0], "1");
    // The value at XFD4 is dropped. The row keeps its first cell and is filled up to the two
    // columns of the header, not to the column of the dropped value.
    EXPECT_EQ(records[3].Fields, (std::vector<std::string>{"2", ""}));
    // A row of exactly the bound is whole.
    EXPECT_EQ(records[4].Error, "");
    // The field is compared whole, so a string cut even by one byte would show.
    EXPECT_EQ(records[4].Fields[0], note);
    // Nothing of the rejected row 6 may carry over: row 7 has its own value, no third field and
    // its own line number.
    EXPECT_EQ(records[6].Fields, (std::vector<std::string>{"3", ""}));
    EXPECT_EQ(records[6].Line, 7u);
}

// What a file is comes from its bytes, not its name, and the refusal says what it is and what to
// do; a zip of more members than a workbook has is refused before they are read.
TEST(Xlsx, OtherFormatsAreRefusedByName) {
    const TempFolder folder("norav-xlsx");
    // The length 8 takes exactly the signature; the zeros after it make the file longer than a
    // bare signature.
    const auto oldFormat = folder.Write(
        "book.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4096, '\0'));
    const auto openDocument = folder.Path() / "sheet.xlsx";
    // An .ods file under an .xlsx name. The message about having no sheet shows that it was taken
    // for a spreadsheet and opened as one, as its content holds no table.
    Write_zip(openDocument, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                             {"content.xml", "<office:document-content/>"}});
    const auto otherZip = folder.Path() / "other.xlsx";
    Write_zip(otherZip, {{"word/document.xml", "<w:document/>"}});
    const auto textDocument = folder.Path() / "letter.xlsx";
    Write_zip(textDocument, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                             {"content.xml", "<office:document-content/>"}});
    const auto binaryBook = folder.Path() / "binary.xlsx";
    // The workbook part has the extension .bin in place of .xml, which is what tells this kind
    // apart; its two bytes are no XML.
    Write_zip(binaryBook, {{"xl/workbook.bin", "\x83\x01"}});
    // libzip would hold every member's entry before anything could be refused.
    const auto manyMembers = folder.Path() / "many.xlsx";
    std::vector<Member> members;
    // The loop includes 10000, so it makes 10001 members, one more than the bound.
    for (int i = 0; i <= 10000; ++i) members.push_back({"m" + std::to_string(i), ""});
    Write_zip(manyMembers, members);
    const struct {
        std::filesystem::path Path;
        std::vector<std::string> Parts;
    } cases[] = {
        {oldFormat,
         {"old-format workbook (.xls)", "password-protected", "save it as .xlsx or .csv"}},
        {openDocument, {"the workbook has no sheet"}},
        {otherZip,
         {"a zip file, but neither an xlsx workbook (it has no xl/workbook.xml) nor an "
          "OpenDocument "
          "spreadsheet; save the table as .xlsx or .csv"}},
        {textDocument, {"an OpenDocument file but not a spreadsheet; save the table as .xlsx"}},
        {binaryBook, {"a binary workbook (.xlsb)", "save it as .xlsx or .csv"}},
        {manyMembers,
         {"the zip file declares 10001 members, more than the 10000 norav-score reads"}},
    };
    for (const auto& c : cases) {
        std::string message;
        try {
            // The returned reader is dropped at once, as only the refusal matters. When nothing is
            // thrown the message stays empty and the searches below fail.
            Open_workbook(c.Path.string(), c.Path.filename().string(), {});
        } catch (const InputError& e) {
            message = e.what();
        }
        // Each part is looked for by itself, so the wording between the parts is free to change.
        for (const std::string& part : c.Parts) {
            EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
    EXPECT_EQ(Input_format_of("PK\x03\x04 rest"), InputFormat::Zip);
    EXPECT_EQ(Input_format_of("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), InputFormat::CompoundFile);
    EXPECT_EQ(Input_format_of("\xD0\xCF\x11\xE0"), InputFormat::Text);  // cut short
    // A signature counts only at the very start; the same bytes after a few letters are text.
    EXPECT_EQ(Input_format_of("id,PK\x03\x04"), InputFormat::Text);
    EXPECT_EQ(Binary_kind_of("%PDF-1.4"), "a PDF document");
    EXPECT_EQ(Binary_kind_of("\x1F\x8B\x08"), "a gzip-compressed file");
    // An empty result means that no known kind was recognised, so ordinary CSV text gives an empty
    // string.
    EXPECT_EQ(Binary_kind_of("id,notes"), "");
    EXPECT_EQ(Binary_kind_of("PID,BZ"), "");
}

// ---- Cells as the sheet shows them ----

TEST(SheetValues, NumberFormatsShowDatesTimesAndPaddedIds) {
    using K = NumberShow::Kind;
    // The letter m is the difficult one: it is a month in "mmm-yy" but minutes after h or before
    // ss, so its neighbours have to be looked at. Only brackets with hours in them count as
    // elapsed time; those with a colour or a locale do not.
    const struct {
        std::string Code;
        K Kind;
        bool Elapsed;
        // How many digits a padded number has, and 0 for the other kinds. With several sections
        // the first one counts: "00000;-00000" gives 5, not 10.
        std::size_t Digits;
    } codes[] = {
        {"yyyy-mm-dd", K::Date, false, 0},
        {"d/m/yy;@", K::Date, false, 0},
        {"mmm-yy", K::Date, false, 0},
        {"yyyy-mm-dd h:mm:ss", K::DateTime, false, 0},
        {"[$-409]m/d/yy h:mm AM/PM;@", K::DateTime, false, 0},
        {"h:mm", K::Time, false, 0},
        {"mm:ss", K::Time, false, 0},  // minutes before seconds
        {"[h]:mm:ss", K::Time, true, 0},
        {"hh:mm AM/PM", K::Time, false, 0},
        {"000", K::ZeroPadded, false, 3},
        {"00000;-00000", K::ZeroPadded, false, 5},
        {"General", K::General, false, 0},
        {"0.00", K::General, false, 0},
        {"#,##0", K::General, false, 0},
        {"0.00E+00", K::General, false, 0},
        {"[Red]0.0", K::General, false, 0},
        {"\"day \"0", K::General, false, 0},  // quoted letters are shown, not tokens
        {"0\\d", K::General, false, 0},
        {"0_m", K::General, false, 0},
        {"", K::General, false, 0},
    };
    for (const auto& c : codes) {
        const NumberShow show = Number_show_of_code(c.Code);
        EXPECT_EQ(show.Shown, c.Kind) << c.Code;
        EXPECT_EQ(show.Elapsed, c.Elapsed) << c.Code;
        EXPECT_EQ(show.Digits, c.Digits) << c.Code;
    }
    // Built-in ids have a fixed meaning in the xlsx format, so they are resolved without a format
    // code in the styles. Id 46 is the one that counts hours past 24.
    EXPECT_EQ(Builtin_number_show(14).Shown, K::Date);
    EXPECT_EQ(Builtin_number_show(22).Shown, K::DateTime);
    EXPECT_EQ(Builtin_number_show(46).Elapsed, true);
    EXPECT_EQ(Builtin_number_show(0).Shown, K::General);
    EXPECT_EQ(Builtin_number_show(2).Shown, K::General);
    EXPECT_EQ(Builtin_number_show(49).Shown, K::General);  // text

    // The values are given by position: the kind, then Elapsed, then Digits. A new member placed
    // before one of these would shift the meaning of these initialisers.
    const NumberShow date{K::Date};
    const NumberShow dateTime{K::DateTime};
    const NumberShow time{K::Time};
    const NumberShow elapsed{K::Time, true};
    const NumberShow padded{K::ZeroPadded, false, 3};
    // A stored date is a count of days with the time as a fraction: 45352.604166666664 is day
    // 45352 and 0.604166… * 24 = 14.5 hours, so 14:30. A number that names no day, such as 0 or
    // 2958466 under the 1900 count, and text that is no number come back as stored.
    const struct {
        std::string Stored;
        NumberShow Show;
        // Picks the day the count starts from. The 1904 count runs 1462 days behind the other, so
        // 43890 there is the same day as 45352 here.
        bool Date1904;
        std::string Shown;
    } values[] = {
        {"45352", date, false, "2024-03-01"},
        {"45352.99", date, false, "2024-03-01"},  // the day it falls in
        {"45352.604166666664", dateTime, false, "2024-03-01T14:30:00"},
        {"45352.9999999", dateTime, false, "2024-03-02T00:00:00"},  // to the nearest second
        {"43890", date, true, "2024-03-01"},
        {"0", date, true, "1904-01-01"},
        {"1", date, false, "1900-01-01"},
        {"59", date, false, "1900-02-28"},
        {"61", date, false, "1900-03-01"},
        {"60", date, false, "60"},  // 29 February 1900, which never was
        {"0", date, false, "0"},
        {"-1", date, false, "-1"},
        {"2958465", date, false, "9999-12-31"},
        {"2958466", date, false, "2958466"},
        {"0.604166666666667", time, false, "14:30:00"},
        {"1.5", time, false, "12:00:00"},
        {"1.5", elapsed, false, "36:00:00"},
        {"7", padded, false, "007"},
        {"-7", padded, false, "-007"},
        {"12345", padded, false, "12345"},
        {"7.5", padded, false, "7.5"},  // not whole: the stored number
        {"1E+300", date, false, "1E+300"},
        {"x", date, false, "x"},
        {"30.5", NumberShow{}, false, "30.5"},
    };
    // Time without Elapsed shows only the fraction of a day, so 1.5 is 12:00:00; with Elapsed the
    // whole days count as hours, 1.5 * 24 = 36.
    for (const auto& v : values) {
        EXPECT_EQ(Shown_number(v.Stored, v.Show, v.Date1904), v.Shown) << v.Stored;
    }
    // Fractions round to the nearest second, and the carry may run through to the year: 23:59:59.7
    // on 31 December becomes midnight of 1 January. A value that is no valid date and time is
    // returned as written.
    const std::pair<std::string, std::string> dates[] = {
        {"2024-03-01", "2024-03-01"},
        {"2024-03-01T14:30:00", "2024-03-01T14:30:00"},
        {"2024-03-01T14:29:59.999999999", "2024-03-01T14:30:00"},
        {"2024-12-31T23:59:59.7", "2025-01-01T00:00:00"},
        {"2024-03-01T14:30:00.2", "2024-03-01T14:30:00"},
        {"2024-03-01T25:00:00", "2024-03-01T25:00:00"},  // no such time: kept as written
        {"01.03.2024", "01.03.2024"},
    };
    for (const auto& [value, shown] : dates) EXPECT_EQ(Shown_date_value(value), shown) << value;
    EXPECT_EQ(Shown_duration("PT14H30M00S"), "14:30:00");
    EXPECT_EQ(Shown_duration("PT36H00M00.4S"), "36:00:00");
    // Days are folded into hours: one day and two hours is 24 + 2 = 26.
    EXPECT_EQ(Shown_duration("P1DT2H"), "26:00:00");
    // A negative duration or text that is no duration gives an empty string, unlike
    // Shown_date_value, which returns such text unchanged. A caller has to treat the two
    // differently.
    EXPECT_EQ(Shown_duration("-PT1H"), "");
    EXPECT_EQ(Shown_duration("14:30"), "");
}

// Plain formats show a number as its digits; the others show what is not the stored number
// (30% for 0.3, a date for a day count) or show it with other text.
TEST(SheetValues, PlainFormatsShowTheDigitsAlone) {
    // Colours, thousands separators and the spacing made by "_)" leave a format plain, as the
    // digits still are the stored number. Currency signs, quoted words, fractions and exponents do
    // not, nor does ";;;", which shows nothing.
    const struct {
        std::string Code;
        bool Plain;
        // The decimals of a percent format, and -1 for any other. Zero is a real value here: "0%"
        // has no decimals but is a percent format.
        int PercentDecimals;
    } codes[] = {
        {"General", true, -1},
        {"0", true, -1},
        {"0.00", true, -1},
        {"#,##0.00", true, -1},
        {"#,##0.00_);[Red](#,##0.00)", true, -1},
        {"[Red]0.0", true, -1},
        {"000", true, -1},
        {"@", true, -1},
        {"0%", false, 0},
        {"0.0%", false, 1},
        {"0.00%;[Red]-0.00%", false, 2},
        {"\"$\"#,##0.00", false, -1},
        {"[$EUR-407] #,##0.00", false, -1},
        {"0.00E+00", false, -1},
        {"# ?/?", false, -1},
        {"0\" points\"", false, -1},
        {"yyyy-mm-dd", false, -1},
        {"h:mm", false, -1},
        {";;;", false, -1},
        {"General\" x\"", false, -1},
    };
    for (const auto& c : codes) {
        const NumberShow show = Number_show_of_code(c.Code);
        EXPECT_EQ(show.Plain, c.Plain) << c.Code;
        EXPECT_EQ(show.PercentDecimals, c.PercentDecimals) << c.Code;
    }
    // 164 is the first id a workbook defines for itself, so it has no built-in format and falls
    // back to plain.
    for (const unsigned id : {0u, 1u, 2u, 3u, 4u, 37u, 40u, 49u, 164u}) {
        EXPECT_TRUE(Builtin_number_show(id).Plain) << id;
    }
    // Among these are currencies, percentages, an exponent, fractions, dates and elapsed times,
    // ids whose shown text is not just the digits.
    for (const unsigned id : {5u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 22u, 42u, 46u, 48u}) {
        EXPECT_FALSE(Builtin_number_show(id).Plain) << id;
    }
    EXPECT_EQ(Builtin_format_code(9), "0%");
    EXPECT_EQ(Builtin_format_code(5), "");  // a currency of the reader's own country
    EXPECT_EQ(Shown_formatted("0.3", Number_show_of_code("0%")), "30%");
    // The value is multiplied by 100 and shown with the decimals of the format: 0.305 with one
    // decimal is 30.5%.
    EXPECT_EQ(Shown_formatted("0.305", Number_show_of_code("0.0%")), "30.5%");
    // An empty result means that the shown text cannot be told, so the caller must not take it for
    // an empty cell.
    EXPECT_EQ(Shown_formatted("12.5", Number_show_of_code("\"$\"0.00")), "");
}

// A name wins over a number, then a name in other case; a number counts sheets from 1.
TEST(SheetChoices, NamesComeBeforeNumbers) {
    // Results are indexes from 0 while typed numbers count from 1, so "4" gives index 3. "0" and
    // "5" lie outside the four sheets.
    const std::vector<std::string> names = {"README", "2", "Scores", "data"};
    const struct {
        std::string Wanted;
        // Empty when no sheet fits. A number must stand alone: " 1" with its leading space names
        // nothing.
        std::optional<std::size_t> Sheet;
    } cases[] = {
        {"Scores", 2}, {"scores", 2}, {"DATA", 3}, {"2", 1},  {"1", 0},
        {"4", 3},      {"5", {}},     {"0", {}},   {"x", {}}, {" 1", {}},
    };
    // "scores" finds "Scores" because no sheet has exactly that name; an exact match would be
    // taken first.
    for (const auto& c : cases) EXPECT_EQ(Wanted_sheet(names, c.Wanted), c.Sheet) << c.Wanted;
    EXPECT_EQ(Sheet_list(names), "1 \"README\", 2 \"2\", 3 \"Scores\", 4 \"data\"");
    std::vector<std::string> many;
    // With 23 names the list stops after the twentieth and counts the rest, which bounds the
    // length of a message for a workbook of many sheets.
    for (int i = 1; i <= 23; ++i) many.push_back("s" + std::to_string(i));
    EXPECT_TRUE(Sheet_list(many).ends_with(", 20 \"s20\" and 3 more")) << Sheet_list(many);
}

// The text goes into the XML as it is, so the caller must escape & and < itself.
std::string Inline(const std::string& cell, const std::string& text) {
    return "<c r=\"" + cell + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A workbook of several sheets, with the styles and the date system given.
std::filesystem::path Write_books_sheets(
    const TempFolder& folder, const std::string& name,
    const std::vector<std::pair<std::string, std::string>>& sheets, const std::string& styles = {},
    bool date1904 = false) {
    // The workbook and the relations are built side by side in one loop, so that each sheet's id
    // and part name agree in both.
    std::string workbook =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships\">";
    // Written only when asked for; without this element the days count from 1900.
    if (date1904) workbook += "<workbookPr date1904=\"1\"/>";
    workbook += "<sheets>";
    std::string relations = "<Relationships>";
    std::vector<Member> members;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 1);
        // Relative to xl/, as the relation's target needs it; the member's own name gets the
        // prefix below.
        const std::string part = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
        workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(i + 1) +
                    "\" r:id=\"" + id + "\"/>";
        relations += "<Relationship Id=\"" + id + "\" Target=\"" + part + "\"/>";
        // The given rows are wrapped here, so a caller passes only row elements.
        members.push_back({"xl/" + part, SheetStart + sheets[i].second + SheetEnd});
    }
    members.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
    members.push_back({"xl/_rels/workbook.xml.rels", relations + "</Relationships>"});
    // Without styles the part is missing, and numbers are then read as stored.
    if (!styles.empty()) members.push_back({"xl/styles.xml", styles});
    const std::filesystem::path path = folder.Path() / name;
    Write_zip(path, members);
    return path;
}

// Takes the common base, so it serves readers of both formats. It starts wherever the reader
// stands: after one Next it returns the rows that follow the header.
std::vector<std::vector<std::string>> Fields_of(SheetSource& source) {
    std::vector<std::vector<std::string>> rows;
    CsvRecord record;
    while (source.Next(record)) rows.push_back(record.Fields);
    return rows;
}

// Without --sheet the first sheet whose header names a score column is read, its empty rows
// before the header passed over; cells show dates, times and padded ids as the sheet does, in
// either date system; --sheet picks by name or number.
TEST(Xlsx, SheetIsChosenAndCellsReadAsShown) {
    const TempFolder folder("norav-xlsx");
    // A cell's s attribute counts the entries of cellXfs from 0: 1 is "000", 2 a date, 3 a date
    // with time and 4 a time. The entry in cellStyleXfs must not be counted, or every style would
    // shift by one.
    const std::string styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"000\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd h:mm\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"21\"/></cellXfs></styleSheet>";
    // Row 1 is empty and the header stands in row 2, so line numbers must come from the sheet and
    // not from counting records. Style 99 in row 4 is past the five that exist.
    const std::string scores =
        "<row r=\"1\"/><row r=\"2\">" + Inline("A2", "id") + Inline("B2", "visit") +
        Inline("C2", "when") + Inline("D2", "clock") + Inline("E2", "story_immediate_test") +
        "</row><row r=\"3\"><c r=\"A3\" s=\"1\"><v>7</v></c><c r=\"B3\" s=\"2\"><v>45352</v></c>"
        "<c r=\"C3\" s=\"3\"><v>45352.604166666664</v></c><c r=\"D3\" s=\"4\"><v>0.5</v></c>"
        "<c r=\"E3\" s=\"0\"><v>30.5</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" s=\"99\"><v>8</v></c><c r=\"E4\" s=\"1\"><v>12.5</v></c></row>";
    const std::vector<std::pair<std::string, std::string>> sheets = {
        {"README", "<row r=\"1\">" + Inline("A1", "Scores of the spring visits") + "</row>"},
        {"2", "<row r=\"1\">" + Inline("A1", "id") + Inline("B1", "age") + "</row>"},
        {"Scores", scores},
    };
    const auto path = Write_books_sheets(folder, "book.xlsx", sheets, styles);
    // No sheet is asked for by name, so the header test alone decides.
    const SheetChoice scoreSheet{{}, Names_a_score};
    {
        // The sheet name is known before the first Next: the constructor looks at the headers and
        // chooses, and the chosen sheet is still read from its header on.
        XlsxSheetReader reader(path.string(), scoreSheet);
        EXPECT_EQ(reader.Sheet_name(), "Scores");
        CsvRecord record;
        ASSERT_TRUE(reader.Next(record));
        EXPECT_EQ(record.Line, 2u);
        EXPECT_EQ(record.Fields[0], "id");
        const std::vector<std::vector<std::string>> rows = Fields_of(reader);
        // The cells missing between A4 and E4 become empty fields, so later values keep their
        // columns. The 12.5 has the padded format, but as it is not whole it stays as stored.
        const std::vector<std::vector<std::string>> expected = {
            {"007", "2024-03-01", "2024-03-01T14:30:00", "12:00:00", "30.5"},
            {"8", "", "", "", "12.5"},  // a style past the list shows the stored number
        };
        EXPECT_EQ(rows, expected);
    }
    const struct {
        std::string Wanted;
        std::string Sheet;
        std::string First;
    } picks[] = {
        {"README", "README", "Scores of the spring visits"},
        {"1", "README", "Scores of the spring visits"},
        {"2", "2", "id"},  // the sheet named 2, not the second
        {"3", "Scores", "id"},
        {"scores", "Scores", "id"},
    };
    for (const auto& pick : picks) {
        // A sheet asked for by name or number is read whatever its header holds: README is
        // accepted here although the header test would refuse it.
        XlsxSheetReader reader(path.string(), SheetChoice{pick.Wanted, Names_a_score});
        EXPECT_EQ(reader.Sheet_name(), pick.Sheet) << pick.Wanted;
        CsvRecord record;
        ASSERT_TRUE(reader.Next(record));
        EXPECT_EQ(record.Fields[0], pick.First) << pick.Wanted;
    }
    // A choice that picks no sheet says so as data, for the front end to word.
    const auto refusal = [&](const std::filesystem::path& book, const SheetChoice& choice) {
        try {
            // The third argument is the name used in messages. The second book checked lies at
            // none.xlsx, so the check of Shown_name shows that the name comes from this argument
            // and not from the path.
            XlsxSheetReader reader(book.string(), choice, "book.xlsx");
        } catch (const SheetChoiceError& e) {
            EXPECT_EQ(e.Shown_name(), "book.xlsx");
            return std::pair(e.Wanted(), e.Names());
        }
        // Reached only when the constructor accepts the choice. The pair returned next has the
        // same type as the one above, as both returns of the lambda must agree.
        ADD_FAILURE() << "no SheetChoiceError";
        return std::pair(std::string(), std::vector<std::string>());
    };
    EXPECT_EQ(refusal(path, {"Results", {}}),
              std::pair(std::string("Results"), std::vector<std::string>{"README", "2", "Scores"}));
    const auto noScores = Write_books_sheets(folder, "none.xlsx", {sheets[0], sheets[1]});
    // The empty first string tells the two refusals apart: here no sheet was asked for and none
    // had a fitting header, while above "Results" was asked for and not found.
    EXPECT_EQ(refusal(noScores, scoreSheet),
              std::pair(std::string(), std::vector<std::string>{"README", "2"}));

    // The 1904 date system counts from 1904-01-01.
    const auto book1904 = Write_books_sheets(folder, "1904.xlsx", {{"Data", scores}}, styles, true);
    XlsxSheetReader reader(book1904.string());
    const std::vector<std::vector<std::string>> rows = Fields_of(reader);
    // The header and two rows; the empty first row is passed over here too, where no choice is
    // given.
    ASSERT_EQ(rows.size(), 3u);
    // The same stored 45352 that reads as 2024-03-01 under the other count lies 1462 days later
    // here.
    EXPECT_EQ(rows[1][1], "2028-03-02");
}

// A formula's saved value is read; one without (as openpyxl and pandas write them) stops the
// reading naming the cell; a formula whose saved value is empty text is an empty cell.
TEST(Xlsx, FormulasWithoutSavedValuesAreNamed) {
    const TempFolder folder("norav-xlsx");
    const std::string header = "<row r=\"1\">" + Inline("A1", "id") +
                               Inline("B1", "story_immediate_test") + Inline("C1", "total") +
                               "</row>";
    // Writes, opens and drains a workbook in one step, so an error from any stage comes out of
    // this call.
    const auto read = [&](const std::string& row) {
        const auto path = Write_books_sheets(folder, "f.xlsx", {{"Data", header + row}});
        XlsxSheetReader reader(path.string());
        return Fields_of(reader);
    };
    // The cell C2 has the type "str", which says that the saved value is text; its empty v element
    // is therefore a value and not a missing one.
    const auto rows = read(
        "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><f>10+20</f><v>30</v></c>"
        "<c r=\"C2\" t=\"str\"><f>IF(B2&gt;0,\"\",\"x\")</f><v></v></c></row>");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "30", ""}));
    // The three ways a saved value can be missing: an empty v element, no v element, and an empty
    // one in a boolean cell. None has the text type that would make an empty value valid.
    for (const std::string& cell : {std::string("<c r=\"B5\"><f>C5+D5</f><v></v></c>"),
                                    std::string("<c r=\"B5\"><f>C5+D5</f></c>"),
                                    std::string("<c r=\"B5\" t=\"b\"><f>C5&gt;0</f><v/></c>")}) {
        try {
            // The row is numbered 5 though it follows row 1 directly, so the message can say B5
            // only if it uses the sheet's own numbering.
            read("<row r=\"5\"><c r=\"A5\"><v>1</v></c>" + cell + "</row>");
            ADD_FAILURE() << cell;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "sheet \"Data\" cell B5 holds a formula without a saved value; open and "
                      "save the file in a spreadsheet program, or save it as CSV");
        }
    }
}

// A number cell whose format is not plain is listed with what the sheet shows; its field holds
// what it always did (the stored number, or the date shown), and text cells are not listed.
TEST(Xlsx, NumbersShownOtherwiseThanPlainAreListed) {
    const TempFolder folder("norav-xlsx");
    // Counted from 0, style 1 is the built-in 0%, 2 the dollar format, 3 the built-in 0.00, 4 the
    // built-in date and 5 the percent format with one decimal. The quotes within a format code
    // have to be escaped in an attribute.
    const std::string styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"&quot;$&quot;#,##0.00\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.0%\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
        "<xf numFmtId=\"9\"/><xf numFmtId=\"164\"/><xf numFmtId=\"2\"/><xf numFmtId=\"14\"/>"
        "<xf numFmtId=\"165\"/></cellXfs></styleSheet>";
    // G2 holds text under a percent style and must not be listed, since a format applies to
    // numbers. H2 holds a number of 1001 digits, to show that the list cuts it while the field
    // does not.
    const std::string rows =
        "<row r=\"1\">" + Inline("A1", "id") + Inline("B1", "story_immediate_test") + "</row>" +
        "<row r=\"2\">" + Inline("A2", "P1") +
        "<c r=\"B2\" s=\"1\"><v>0.3</v></c><c r=\"C2\" s=\"2\"><v>12.5</v></c>"
        "<c r=\"D2\" s=\"3\"><v>30.5</v></c><c r=\"E2\" s=\"4\"><v>45352</v></c>"
        "<c r=\"F2\" s=\"5\"><f>B2+0.005</f><v>0.305</v></c>"
        "<c r=\"G2\" s=\"1\" t=\"inlineStr\"><is><t>30%</t></is></c><c r=\"H2\" s=\"2\"><v>1" +
        std::string(1000, '0') + "</v></c></row>";
    const auto path = Write_books_sheets(folder, "shown.xlsx", {{"Data", rows}}, styles);
    XlsxSheetReader reader(path.string());
    CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_TRUE(record.Formatted.empty());
    // The record is used again, so its list has to describe this row alone.
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.Fields,
              (std::vector<std::string>{"P1", "0.3", "12.5", "30.5", "2024-03-01", "0.305", "30%",
                                        "1" + std::string(1000, '0')}));
    const struct {
        // Counted from 0, as the fields are. Column 3 is missing from the list because 0.00 is a
        // plain format.
        std::size_t Column;
        std::string Cell;
        std::string Stored;
        // Empty for the dollar format, whose text is not worked out; the entry is still listed,
        // with its format.
        std::string Shown;
        // The format is named by its code even where the styles give only an id, as for the date,
        // which uses built-in id 14.
        std::string Format;
    } expected[] = {
        {1, "B2", "0.3", "30%", "the number format \"0%\""},
        {2, "C2", "12.5", "", "the number format \"\"$\"#,##0.00\""},
        {4, "E2", "45352", "2024-03-01", "the number format \"mm-dd-yy\""},
        {5, "F2", "0.305", "30.5%", "the number format \"0.0%\""},
    };
    // What a message tells of a cell is cut short: a row of such cells cannot fill the memory.
    ASSERT_EQ(record.Formatted.size(), std::size(expected) + 1);
    // The first 61 characters are kept and three dots added, 64 in all. This is the entry for H2,
    // the one more than the table above lists.
    EXPECT_EQ(record.Formatted.back().Stored, "1" + std::string(60, '0') + "...");
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FormattedCell& cell = record.Formatted[i];
        EXPECT_EQ(cell.Column, expected[i].Column) << i;
        EXPECT_EQ(cell.Cell, expected[i].Cell) << i;
        EXPECT_EQ(cell.Stored, expected[i].Stored) << i;
        EXPECT_EQ(cell.Shown, expected[i].Shown) << i;
        EXPECT_EQ(cell.Format, expected[i].Format) << i;
    }
}

// Declares the prefix r used in r:id. Without it the id of a sheet could not be matched to its
// relation.
const std::string WorkbookRelations =
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Hidden sheets (hidden or very hidden) are passed over when the sheet is chosen, and named;
// --sheet reads one. A filter on the sheet, known only after its rows, is told with the hidden
// rows it leaves.
TEST(Xlsx, HiddenSheetsAreReadOnlyWhenNamed) {
    const TempFolder folder("norav-xlsx");
    const std::string header =
        "<row r=\"1\">" + Inline("A1", "id") + Inline("B1", "story_immediate_test") + "</row>";
    // Each string in states goes into the sheet element as it is, so it starts with a space or is
    // empty. There are names for three sheets, so no more than three states may be passed.
    const auto write = [&](const std::string& name, const std::vector<std::string>& states) {
        std::string workbook = "<workbook " + WorkbookRelations + "><sheets>";
        std::string relations = "<Relationships>";
        std::vector<Member> members;
        const char* const names[] = {"Old", "Lookup", "Data"};
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            workbook += "<sheet name=\"" + std::string(names[i]) + "\" sheetId=\"" + n +
                        "\" r:id=\"rId" + n + "\"" + states[i] + "/>";
            relations +=
                "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
            // The first cell holds the name of its own sheet, so the rows read show which sheet
            // they came from.
            const std::string row = "<row r=\"2\" hidden=\"1\">" + Inline("A2", names[i]) +
                                    "<c r=\"B2\"><v>30</v></c></row>";
            // The sheetData element is closed here and not by SheetEnd, because the filter has to
            // stand between the rows and the end of the worksheet.
            members.push_back({"xl/worksheets/sheet" + n + ".xml",
                               SheetStart + header + row +
                                   "</sheetData><autoFilter ref=\"A1:B2\"><filterColumn "
                                   "colId=\"1\"/></autoFilter></worksheet>"});
        }
        members.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
        members.push_back({"xl/_rels/workbook.xml.rels", relations + "</Relationships>"});
        const auto path = folder.Path() / name;
        Write_zip(path, members);
        return path;
    };
    // All three sheets have a fitting header, so the first would be chosen if its state were not
    // looked at.
    const auto book = write("hidden.xlsx", {" state=\"hidden\"", " state=\"veryHidden\"", ""});
    {
        XlsxSheetReader reader(book.string(), SheetChoice{{}, Names_a_score});
        EXPECT_EQ(reader.Sheet_name(), "Data");
        EXPECT_EQ(reader.Hidden_sheets(), (std::vector<std::string>{"Old", "Lookup"}));
        // Drained before the checks below: the hidden rows are counted as they are read, and the
        // filter stands after the last row.
        const auto rows = Fields_of(reader);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], "Data");
        EXPECT_EQ(reader.Hidden_rows(), 1u);  // read all the same
        EXPECT_TRUE(reader.Filtered());
    }
    // Numbers count hidden sheets too, so 2 is "Lookup". When a sheet is asked for, none is passed
    // over and the list of hidden sheets stays empty.
    for (const std::string wanted : {"Old", "2"}) {
        XlsxSheetReader reader(book.string(), SheetChoice{wanted, Names_a_score});
        EXPECT_TRUE(reader.Hidden_sheets().empty());
        const auto rows = Fields_of(reader);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], wanted == "Old" ? "Old" : "Lookup");
    }
    const auto allHidden = write("all.xlsx", {" state=\"hidden\""});
    try {
        // The only sheet has a fitting header and is still not chosen, so the reader refuses
        // rather than fall back to a hidden sheet.
        XlsxSheetReader reader(allHidden.string(), SheetChoice{{}, Names_a_score}, "all.xlsx");
        ADD_FAILURE() << "a hidden sheet was chosen";
    } catch (const SheetChoiceError& e) {
        // Worded by the front end: the sheets, and which of them were hidden and not looked at.
        EXPECT_EQ(e.Names(), (std::vector<std::string>{"Old"}));
        EXPECT_EQ(e.Hidden(), (std::vector<std::string>{"Old"}));
        // Empty because no sheet was asked for.
        EXPECT_TRUE(e.Wanted().empty());
    }
}

// The totals row of an Excel table holds sums and averages: its cells inside the table are left
// out, the row named; the table's filter is told, and the rows it hides are read.
TEST(Xlsx, TotalsRowsOfTablesAreLeftOut) {
    const TempFolder folder("norav-xlsx");
    // The table covers A1:B4 and its last row is the totals row, so A4 and B4 are left out while
    // C4, outside the table, stays. Row 3 is hidden, but is a row of data.
    const std::string sheet =
        SheetStart + "<row r=\"1\">" + Inline("A1", "id") + Inline("B1", "story_immediate_test") +
        Inline("C1", "note") + "</row><row r=\"2\">" + Inline("A2", "P1") +
        "<c r=\"B2\"><v>30</v></c></row><row r=\"3\" hidden=\"1\">" + Inline("A3", "P2") +
        "<c r=\"B3\"><v>31</v></c></row><row r=\"4\">" + Inline("A4", "Average") +
        "<c r=\"B4\"><f>SUBTOTAL(101,B2:B3)</f><v>30.5</v></c>" + Inline("C4", "kept") + "</row>" +
        SheetEnd;
    const auto path = folder.Path() / "table.xlsx";
    // Two forms of target are used: the workbook's relation begins with a slash and counts from
    // the root of the archive, while the sheet's starts at xl/worksheets, so
    // "../tables/table1.xml" is xl/tables/table1.xml.
    Write_zip(path,
              {{"xl/workbook.xml", "<workbook " + WorkbookRelations +
                                       "><sheets><sheet name=\"Data\" sheetId=\"1\" "
                                       "r:id=\"rId1\"/></sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels",
                "<Relationships><Relationship Id=\"rId1\" Target=\"/xl/worksheets/sheet1.xml\"/>"
                "</Relationships>"},
               {"xl/worksheets/sheet1.xml", sheet},
               {"xl/worksheets/_rels/sheet1.xml.rels",
                "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats."
                "org/officeDocument/2006/relationships/table\" Target=\"../tables/table1.xml\"/>"
                "</Relationships>"},
               {"xl/tables/table1.xml",
                "<table id=\"1\" name=\"Table1\" displayName=\"Scores\" ref=\"A1:B4\" "
                "totalsRowCount=\"1\"><autoFilter ref=\"A1:B3\"><filterColumn colId=\"1\">"
                "<filters><filter val=\"30\"/></filters></filterColumn></autoFilter></table>"}});
    XlsxSheetReader reader(path.string());
    // Known before any row is read, as the range and the count of totals rows stand in the table's
    // own part: A1:B4 with one totals row gives row 4.
    ASSERT_EQ(reader.Totals_rows().size(), 1u);
    // The name comes from displayName; the name attribute holds "Table1".
    EXPECT_EQ(reader.Totals_rows()[0].Table, "Scores");
    EXPECT_EQ(reader.Totals_rows()[0].Row, 4u);
    // The filter is known before the rows here, because it is read from the table's part and not
    // from the end of the sheet.
    EXPECT_TRUE(reader.Filtered());
    const std::vector<std::vector<std::string>> expected = {
        {"id", "story_immediate_test", "note"},
        {"P1", "30", ""},
        {"P2", "31", ""},
        {"", "", "kept"},  // outside the table
    };
    EXPECT_EQ(Fields_of(reader), expected);
    // Counted while the rows are read, so it is checked only after they have been drained.
    EXPECT_EQ(reader.Hidden_rows(), 1u);
}

// ---- OpenDocument spreadsheets, built here ----

const std::string OdsStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
    "<office:body><office:spreadsheet>";
// Closes the three elements that OdsStart opens; what goes between them is one or more tables.
const std::string OdsEnd = "</office:spreadsheet></office:body></office:document-content>";

// Further attributes go straight into the tag, so more has to begin with a space. The text is put
// in as XML, so markup in it counts as markup.
std::string Text_cell(const std::string& text, const std::string& more = {}) {
    return "<table:table-cell office:value-type=\"string\"" + more + "><text:p>" + text +
           "</text:p></table:table-cell>";
}
// The stored value and the text shown are given separately because they may differ: "30.5" is
// shown as "30,50" in some countries, and a test must be able to tell which one was read.
std::string Float_cell(const std::string& value, const std::string& shown) {
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" +
           shown + "</text:p></table:table-cell>";
}
std::string Table(const std::string& name, const std::string& rows) {
    return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}
// As in Text_cell, more has to begin with a space; repeat counts and visibility are passed this
// way.
std::string Row(const std::string& cells, const std::string& more = {}) {
    return "<table:table-row" + more + ">" + cells + "</table:table-row>";
}

std::filesystem::path Write_ods(const TempFolder& folder, const std::string& name,
                                const std::string& tables) {
    const std::filesystem::path path = folder.Path() / name;
    // The mimetype member is what marks the archive as a spreadsheet; the file name has no part in
    // it.
    Write_zip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                     {"content.xml", OdsStart + tables + OdsEnd}});
    return path;
}

// Values as shown: numbers as stored unless shown zero-padded, dates and times, TRUE/FALSE,
// errors as shown, text paragraphs with their spaces, tabs and breaks but not annotations;
// repeated cells and rows count as repeated, repeated empty rows not at all; the first table
// with score columns is read, or the one --sheet names.
TEST(Ods, TablesReadAsTheyAreShown) {
    const TempFolder folder("norav-ods");
    const std::string empty = "<table:table-cell/>";
    // The sheet is filled to its very end: one row of text and 1048575 empty ones make 1048576,
    // the last row there is. This must neither break the bound on rows nor give a million records.
    const std::string notes =
        Table("Notes", Row(Text_cell("Read me first")) +
                           Row("<table:table-cell table:number-columns-repeated=\"1024\"/>",
                               " table:number-rows-repeated=\"1048575\""));
    // The repeats set the row numbers: two empty rows, the header in row 3, data in row 4, one row
    // repeated as rows 5 and 6, and the last in row 7.
    const std::string scores = Table(
        "Scores",
        Row(empty, " table:number-rows-repeated=\"2\"") +
            Row(Text_cell("id") + Text_cell("visit") + Text_cell("clock") + Text_cell("ok") +
                Text_cell("notes") + Text_cell("story_immediate_test") + Text_cell("share")) +
            Row(Float_cell("7", "007") +
                "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-01\">"
                "<text:p>01.03.24</text:p></table:table-cell>"
                "<table:table-cell office:value-type=\"time\" office:time-value=\"PT14H30M00S\">"
                "<text:p>02:30 PM</text:p></table:table-cell>"
                "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\">"
                "<text:p>WAHR</text:p></table:table-cell>"
                "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>a "
                "comment</text:p></office:annotation><text:p>two<text:s text:c=\"2\"/>spaces"
                "</text:p><text:p>and <text:span>a</text:span><text:tab/>line</text:p>"
                "</table:table-cell>" +
                Float_cell("30.5", "30,50") +
                "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\">"
                "<text:p>25 %</text:p></table:table-cell>") +
            Row(Float_cell("8", "8") + "<table:table-cell table:number-columns-repeated=\"4\"/>" +
                    "<table:table-cell table:formula=\"of:=NA()\" office:value-type=\"string\" "
                    "office:string-value=\"\" calcext:value-type=\"error\"><text:p>#N/A</text:p>"
                    "</table:table-cell>",
                " table:number-rows-repeated=\"2\"") +
            Row("<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" "
                "office:value=\"1\"><text:p>1</text:p></table:table-cell>"
                "<table:covered-table-cell/>" +
                Float_cell("-12", "-0012")));
    const auto path = Write_ods(folder, "book.ods", notes + scores);
    OdsSheetReader reader(path.string(), SheetChoice{{}, Names_a_score});
    EXPECT_EQ(reader.Sheet_name(), "Scores");
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.Next(record)) records.push_back(record);
    // "007" is taken from the text because it is zero-padded, while "30,50" and "25 %" give the
    // stored 30.5 and 0.25. The boolean is written TRUE whatever language the text is in. In the
    // last row the covered cell takes up a column, so -0012 lands in the fifth.
    const std::vector<std::vector<std::string>> expected = {
        {"id", "visit", "clock", "ok", "notes", "story_immediate_test", "share"},
        {"007", "2024-03-01", "14:30:00", "TRUE", "two  spaces\nand a\tline", "30.5", "0.25"},
        {"8", "", "", "", "", "#N/A", ""},
        {"8", "", "", "", "", "#N/A", ""},
        {"1", "1", "1", "", "-0012", "", ""},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Fields, expected[i]) << i;
        EXPECT_EQ(records[i].Error, "") << i;
    }
    EXPECT_EQ(records[0].Line, 3u);
    // The second copy of a repeated row has a line of its own.
    EXPECT_EQ(records[3].Line, 6u);
    EXPECT_EQ(records[4].Line, 7u);
    // Counted in bytes of the file on disk, not of the XML it inflates to, and complete once the
    // last row is read.
    EXPECT_EQ(reader.Bytes_read(), std::filesystem::file_size(path));

    for (const auto& [wanted, sheet] :
         {std::pair<std::string, std::string>{"1", "Notes"}, {"notes", "Notes"}, {"2", "Scores"}}) {
        OdsSheetReader picked(path.string(), SheetChoice{wanted, Names_a_score});
        EXPECT_EQ(picked.Sheet_name(), sheet) << wanted;
        ASSERT_TRUE(picked.Next(record));
    }
    // Through the workbook opener, by content whatever the name.
    std::filesystem::copy_file(path, folder.Path() / "book.xlsx");
    // The returned pointer owns the reader. With an empty choice no header test applies, so the
    // first table is taken, which has no score column.
    const std::unique_ptr<SheetSource> opened =
        Open_workbook((folder.Path() / "book.xlsx").string(), "book.xlsx", {});
    EXPECT_EQ(opened->Sheet_name(), "Notes");
}

// A table whose style hides it is passed over unless named; percentages, currencies, dates and
// times are listed as not plain numbers; rows hidden by a filter are read, and counted.
TEST(Ods, HiddenTablesAndValuesShownOtherwise) {
    const TempFolder folder("norav-ods");
    // Two table styles that differ only in the display property. The tables below refer to them by
    // name, so only the one with ta2 is hidden.
    const std::string styles =
        "<office:automatic-styles><style:style style:name=\"ta1\" style:family=\"table\">"
        "<style:table-properties table:display=\"true\"/></style:style><style:style "
        "style:name=\"ta2\" style:family=\"table\"><style:table-properties "
        "table:display=\"false\"/></style:style></office:automatic-styles>";
    const std::string header = Row(Text_cell("id") + Text_cell("story_immediate_test"));
    // Comes first and has a fitting header, so it would be chosen if its style were not followed.
    const std::string old = "<table:table table:name=\"Old\" table:style-name=\"ta2\">" + header +
                            Row(Text_cell("old") + Float_cell("29", "29")) + "</table:table>";
    const std::string data =
        "<table:table table:name=\"Data\" table:style-name=\"ta1\">" + header +
        Row(Text_cell("P1") +
            "<table:table-cell office:value-type=\"percentage\" office:value=\"0.3\"><text:p>30%"
            "</text:p></table:table-cell><table:table-cell office:value-type=\"currency\" "
            "office:currency=\"EUR\" office:value=\"12.5\"><text:p>12,50 €</text:p>"
            "</table:table-cell>" +
            Float_cell("30.5", "30,50")) +
        Row(Text_cell("P2") + Float_cell("31", "31"),
            " table:visibility=\"filter\" table:number-rows-repeated=\"2\"") +
        "</table:table>";
    const std::filesystem::path path = folder.Path() / "hidden.ods";
    // The styles come before the body, their namespace with the others.
    std::string content = OdsStart;
    // Styles have to stand before the body, so the text is put in just ahead of it.
    content.insert(content.find("<office:body>"), styles);
    // 24 is the length of "<office:document-content", so the attribute lands right after the
    // element's name. Its leading space separates the two.
    content.insert(content.find("<office:document-content") + 24,
                   " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"");
    Write_zip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                     {"content.xml", content + old + data + OdsEnd}});
    {
        OdsSheetReader reader(path.string(), SheetChoice{{}, Names_a_score});
        EXPECT_EQ(reader.Sheet_name(), "Data");
        EXPECT_EQ(reader.Hidden_sheets(), (std::vector<std::string>{"Old"}));
        CsvRecord record;
        ASSERT_TRUE(reader.Next(record));
        ASSERT_TRUE(reader.Next(record));
        // The fields hold the stored numbers, even where the sheet shows a percentage or a
        // currency.
        EXPECT_EQ(record.Fields, (std::vector<std::string>{"P1", "0.3", "12.5", "30.5"}));
        // Two entries only: the plain 30.5 is not listed, although its shown text "30,50" differs
        // from the stored number.
        ASSERT_EQ(record.Formatted.size(), 2u);
        EXPECT_EQ(record.Formatted[0].Column, 1u);
        EXPECT_EQ(record.Formatted[0].Cell, "B2");
        EXPECT_EQ(record.Formatted[0].Stored, "0.3");
        EXPECT_EQ(record.Formatted[0].Shown, "30%");
        // Named after the type of the value, as a cell of this format gives that type and no
        // format code.
        EXPECT_EQ(record.Formatted[0].Format, "a percentage value");
        EXPECT_EQ(record.Formatted[1].Cell, "C2");
        EXPECT_EQ(record.Formatted[1].Format, "a currency value");
        ASSERT_TRUE(reader.Next(record));
        EXPECT_TRUE(record.Formatted.empty());
        ASSERT_TRUE(reader.Next(record));
        // Row 3 is repeated twice, so its second copy is row 4. Both copies count as hidden below.
        EXPECT_EQ(record.Line, 4u);
        EXPECT_FALSE(reader.Next(record));
        EXPECT_EQ(reader.Hidden_rows(), 2u);
        EXPECT_TRUE(reader.Filtered());
    }
    // Asking for the hidden table by name reads it, and then no table counts as passed over.
    OdsSheetReader named(path.string(), SheetChoice{"Old", Names_a_score});
    EXPECT_EQ(named.Sheet_name(), "Old");
    EXPECT_TRUE(named.Hidden_sheets().empty());
}

// Each breaks a bound or the format: the reading stops naming the place, the sheet or the cell.
TEST(Ods, HostileOrUnreadableTablesStopNamingThePlace) {
    const TempFolder folder("norav-ods");
    const std::string header = Row(Text_cell("id") + Text_cell("story_immediate_test"));
    // Most repeats go just past a bound: 1048576 copies from row 2 on end in row 1048577, and
    // 16385 cells are one more than XFD. The row of 1000 characters stays within the grid, but a
    // million copies of it are about 10^9 bytes, well over 256 MiB.
    const struct {
        std::string Name;
        std::string Tables;
        // Empty in most cases, so the first table is read. The two refused choices are worded in
        // full here, with the sheets there are.
        SheetChoice Choice;
        std::string Message;
    } cases[] = {
        {"a formula without a saved value",
         Table("Data",
               header + Row(Text_cell("P1") + "<table:table-cell table:formula=\"of:=[.A1]+1\"/>")),
         {},
         "sheet \"Data\" cell B2 holds a formula without a saved value; open and save the file in "
         "a spreadsheet program, or save it as CSV"},
        {"a row repeated past the last row",
         Table("Data", header + Row(Text_cell("P1"), " table:number-rows-repeated=\"1048576\"")),
         {},
         "row 2, repeated 1048576 times, runs past the last row of a sheet, 1048576"},
        {"repeated rows past the bytes the reader takes",
         Table("Data", header + Row(Text_cell(std::string(1000, 'x')),
                                    " table:number-rows-repeated=\"1000000\"")),
         {},
         "row 2 is repeated 1000000 times, more than the 256 MiB of repeated rows norav-score "
         "reads"},
        {"cells repeated past the last column",
         Table("Data", header + Row("<table:table-cell table:number-columns-repeated=\"16385\" "
                                    "office:value-type=\"float\" office:value=\"1\"/>")),
         {},
         "row 2 holds cells past the last column of a sheet, XFD"},
        {"a repeat that is no number",
         Table("Data", header + Row(Text_cell("P1"), " table:number-rows-repeated=\"-1\"")),
         {},
         "after row 1, a row repeated \"-1\" times"},
        {"no table with score columns",
         Table("Notes", Row(Text_cell("Read me"))) + Table("Ages", Row(Text_cell("age"))),
         {{}, Names_a_score},
         "no sheet of book.ods has a header of the kind looked for; its sheets are 1 \"Notes\", "
         "2 \"Ages\""},
        {"a sheet that is not there",
         Table("Notes", Row(Text_cell("Read me"))),
         {"Scores", {}},
         "book.ods has no sheet of the name or number \"Scores\"; its sheets are 1 \"Notes\""},
        {"no tables", "", {}, "the workbook has no sheet"},
        {"XML cut short",
         "<table:table table:name=\"Data\"><table:table-row>",
         {},
         "content.xml in the workbook is not well-formed XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto path = Write_ods(folder, "book.ods", c.Tables);
        std::string message;
        try {
            // Opening and draining share one try block, because a bad choice is refused by the
            // constructor while a broken row is met only in Next.
            OdsSheetReader reader(path.string(), c.Choice, "book.ods");
            CsvRecord record;
            while (reader.Next(record)) {
            }
        } catch (const InputError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
}

// A workbook from a stream is copied whole into a private file of the temporary folder, which
// goes with the copy; past the bound the copy stops and leaves nothing behind.
TEST(SpooledInput, CopiesTheStreamPrivatelyWithinItsBound) {
    const TempFolder folder("norav-spool");
    const char* const previous = std::getenv("TMPDIR");
    // Copied before the variable is changed, since setenv may invalidate the text that getenv
    // points to. After that the pointer is only compared with null.
    const std::string kept = previous != nullptr ? previous : "";
    // Points the spool at a folder that holds nothing else, so the checks for an empty folder
    // below see any file left behind. The folder itself was made before the change.
    setenv("TMPDIR", folder.Path().c_str(), 1);
    const std::string bytes = "PK\x03\x04" + std::string(std::size_t{2} << 20, 'z');
    {
        // The inner block ends the life of the spool, and with it the copy, before the folder is
        // checked.
        std::stringbuf source(bytes);
        SpooledInput spool(source);
        EXPECT_EQ(std::filesystem::path(spool.Path()).parent_path(), folder.Path());
        EXPECT_EQ(spool.Size(), bytes.size());
        // The file is read back through its path while the spool is alive, so the copy must
        // already be complete on disk and not wait in a buffer.
        EXPECT_EQ(Read_bytes(spool.Path()), bytes);
        // Masked to the permission bits and compared exactly: the owner may read and write, and
        // any further right for anyone fails the test.
        EXPECT_EQ(std::filesystem::status(spool.Path()).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // The copy goes with the object; no call to remove it is needed.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    std::stringbuf endless(bytes);
    try {
        // The source holds a little over 2 MiB, so a bound of 1 MiB is passed partway through the
        // copy. The object is never completed, so its destructor does not run, and the constructor
        // has to clean up by itself.
        SpooledInput spool(endless, std::uint64_t{1} << 20);
        ADD_FAILURE() << "copied past the bound";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "standard input holds a workbook of more than 1 MiB, the most norav-score "
                  "copies; give the file's name instead");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // A variable that was not set is removed again and not left as an empty string, so later tests
    // find the environment as it was.
    if (previous != nullptr) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

#else

// The class exists in such a build too, so callers compile unchanged and learn only when they open
// a workbook that it cannot be read.
TEST(Xlsx, BuildsWithoutTheLibrariesSaySo) {
    EXPECT_THROW(XlsxSheetReader("x.xlsx"), std::runtime_error);
}

#endif

// What a file is, from its first bytes: in every build, since a binary file is refused whether
// or not workbooks are read.
TEST(InputFormat, BinaryFilesAreKnownByTheirFirstBytes) {
    using namespace std::string_view_literals;
    // The sv suffix takes the length from the literal, so zero bytes inside count; a plain literal
    // would end at the first. "ELF" is split off because its E would otherwise be read as part of
    // the hex escape.
    const struct {
        // Only a view into a literal, which lives as long as the program, so nothing is copied.
        std::string_view Head;
        InputFormat Format;
    } cases[] = {
        {"id,notes\nP1,x\n"sv, InputFormat::Text},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, InputFormat::Binary},
        {"\x89PNG"sv, InputFormat::Binary},  // the first cell of a PNG read as CSV
        {"%PDF-1.7\n"sv, InputFormat::Binary},
        {"\x1F\x8B\x08\0"sv, InputFormat::Binary},
        {"\xFF\xD8\xFF\xE0"sv, InputFormat::Binary},
        {"\x7F"
         "ELF\x02"sv,
         InputFormat::Binary},
        {"id,notes\nP1,\0\n"sv, InputFormat::Binary},       // a NUL byte among text
        {"\xFF\xFEi\0d\0"sv, InputFormat::Text},            // UTF-16, its byte-order mark first
        {"id,notes\nP1,Z\xFCrich\n"sv, InputFormat::Text},  // Windows-1252 is still text
        {"%PDF"sv, InputFormat::Text},                      // too short to be the signature
        {"PK\x03\x04\0\0"sv, InputFormat::Zip},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0"sv, InputFormat::CompoundFile},
    };
    for (const auto& c : cases) {
        // PrintToString writes unprintable bytes as escapes, which keeps a failure message
        // readable for binary heads.
        EXPECT_EQ(Input_format_of(c.Head), c.Format) << testing::PrintToString(std::string(c.Head));
    }
    // Only the first bytes count: a NUL far into a text file is the scorer's to report.
    EXPECT_EQ(Input_format_of(std::string(InputHeadBytes, 'a') + '\0'), InputFormat::Text);
}

}  // namespace
}  // namespace norav::tests
