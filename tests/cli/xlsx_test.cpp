#include <gtest/gtest.h>

#ifdef NORAV_HAVE_XLSX
#include <zip.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/csv_reader.hpp"
#include "cli/input_format.hpp"
#include "cli/xlsx_book.hpp"
#include "cli/xlsx_sheet_reader.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

#ifdef NORAV_HAVE_XLSX

// T and N make a text cell and a number cell. A cell with a number leaves its text empty, and a
// text cell has no number, even when its text is "007".
OutputCell T(std::string text) { return OutputCell{std::nullopt, std::move(text)}; }
OutputCell N(double number) { return OutputCell{number, {}}; }

// Rows added under this header have five cells in the same order, the last being the score.
const std::vector<std::string> Header = {"id", "site", "status", "message", "story_delayed_test"};

// One record is reused for each row and copied into the result. Errors from the reader pass
// through to the caller.
std::vector<CsvRecord> Read_sheet(const std::string& path) {
    XlsxSheetReader reader(path);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.Next(record)) records.push_back(record);
    return records;
}

// The workbook the scorer writes, read back by the scorer's own reader: text cells stay text,
// number cells are numbers; the first sheet is the results, so the report sheet is not read.
TEST(Xlsx, BookReadsBackThroughTheSheetReader) {
    const TempFolder folder("norav-xlsx");
    const std::string path = (folder.Path() / "book.xlsx").string();
    {
        // The block closes and destroys the book before the file is read back.
        XlsxBook book(path, Header);
        // "007" is text and must keep its zeros, while 30 is a number; the reader returns both as
        // strings.
        book.Add_row({T("007"), T("north"), T("ok"), T(""), N(30)});
        book.Add_row({T("a, \"b\"\nc"), T(""), T("error"), T("bad, cell"), T("")});
        book.Add_row({T("P3"), T("12"), T("ok"), T(""), N(0.5)});
        book.Add_report("line one\n\nline three\n");
        book.Close();
    }
    const std::vector<CsvRecord> records = Read_sheet(path);
    const std::vector<std::vector<std::string>> expected = {
        {"id", "site", "status", "message", "story_delayed_test"},
        {"007", "north", "ok", "", "30"},
        {"a, \"b\"\nc", "", "error", "bad, cell", ""},
        {"P3", "12", "ok", "", "0.5"},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Fields, expected[i]) << i;
        // Line is the row number in the sheet, counted from 1. The line break inside the third
        // row's first cell does not shift it: the row after is still 4.
        EXPECT_EQ(records[i].Line, i + 1);
        EXPECT_FALSE(records[i].Blank);
    }

    // Progress counts against the workbook file, as for a CSV file: all of it once all is read.
    XlsxSheetReader reader(path);
    // Opening the workbook counts as no progress; the count is still zero before the first row is
    // asked for.
    EXPECT_EQ(reader.Bytes_read(), 0u);
    CsvRecord record;
    while (reader.Next(record)) EXPECT_LE(reader.Bytes_read(), std::filesystem::file_size(path));
    EXPECT_EQ(reader.Bytes_read(), std::filesystem::file_size(path));
}

// Text a workbook cannot hold (bytes that are not UTF-8, control characters XML forbids, U+FFFF)
// is shown as U+FFFD, so the book still opens; the first such cell is named; a cell longer than a
// sheet takes is cut between characters, not inside one.
TEST(Xlsx, TextTheSheetCannotHoldIsReplacedAndTheBookOpens) {
    const TempFolder folder("norav-xlsx");
    const std::string path = (folder.Path() / "book.xlsx").string();
    const std::string F = "\xEF\xBF\xBD";
    std::string e;
    // 20,000 characters of two bytes each, 40,000 bytes in all, which is more than one cell takes.
    for (int i = 0; i < 20000; ++i) e += "\xC3\xA9";
    {
        XlsxBook book(path, Header);
        EXPECT_EQ(book.First_replacement(), "");
        book.Add_row({T("P1"), T("north"), T("ok"), T(""), N(30)});
        EXPECT_EQ(book.First_replacement(), "");
        // The header is row 1 and P1 is row 2, so this is row 3. Both its id and its site need
        // replacing; the id comes first and is the one named.
        book.Add_row({T("P\x1b[2J"), T("\xFF\xFEsite"), T("ok"), T(""), N(30)});
        book.Add_row({T("tab\tok"), T("\xEF\xBF\xBFx\x01"), T("ok"), T(""), T("")});
        book.Add_row({T(e), T(""), T("ok"), T(""), T("")});
        book.Add_report("notes \x0B here\n");
        // The later replacements, in row 4 and in the report, leave the first one's place as it
        // was.
        EXPECT_EQ(book.First_replacement(), "row 3, column A (\"id\") of the Results sheet");
        book.Close();
    }
    const std::vector<CsvRecord> records = Read_sheet(path);
    ASSERT_EQ(records.size(), 5u);
    // Only the escape character is replaced; the printable "[2J" after it stays.
    EXPECT_EQ(records[2].Fields[0], "P" + F + "[2J");
    EXPECT_EQ(records[2].Fields[1], F + F + "site");
    EXPECT_EQ(records[3].Fields[0], "tab\tok");
    EXPECT_EQ(records[3].Fields[1], F + "x" + F);
    const std::string& cut = records[4].Fields[0];
    // The next character would end at byte 32,768. A cut at 32,767 would split it, so the text
    // ends one byte earlier.
    EXPECT_EQ(cut.size(), 32766u);  // 16,383 whole characters of two bytes
    EXPECT_EQ(cut, e.substr(0, 32766));
}

TEST(Xlsx, FilesThatAreNoWorkbookAreNamed) {
    const TempFolder folder("norav-xlsx");
    const auto path = folder.Path() / "text.xlsx";
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the reader opens it.
    std::ofstream(path) << "id,story_delayed_test\n";
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {path.string(), "not a workbook (xlsx) file"},
        {(folder.Path() / "absent.xlsx").string(), "not a workbook (xlsx) file"},
    };
    // The constructor itself has to throw. If it returns, ADD_FAILURE records the path and the
    // loop goes on.
    for (const auto& c : cases) {
        try {
            XlsxSheetReader reader(c.Path);
            ADD_FAILURE() << c.Path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
    try {
        XlsxBook book((folder.Path() / "no-folder" / "x.xlsx").string(), {"id"});
        ADD_FAILURE() << "made a workbook in a folder that does not exist";
    } catch (const std::runtime_error& e) {
        // The message is checked in two pieces, the start and the file name with its colon, which
        // leaves the folder and the system's reason open.
        EXPECT_NE(std::string(e.what()).find("cannot write "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("x.xlsx: "), std::string::npos) << e.what();
    }
}

// ---- Hostile workbooks, made with libzip at test time ----

const std::string SheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const std::string SheetEnd = "</sheetData></worksheet>";
const std::string HeaderRow =
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>id</t></is></c>"
    "<c r=\"B1\" t=\"inlineStr\"><is><t>story_immediate_test</t></is></c></row>";

// One entry of a zip: its path inside the archive and its content before compression.
struct Member {
    std::string Name;
    std::string Data;
};

// A zip of the members, deflated, written as path.
void Write_zip(const std::filesystem::path& path, const std::vector<Member>& members) {
    // The ASSERT macros need a function that returns void, which is why this is apart from
    // Write_book, which returns a path.
    int error = 0;
    // ZIP_TRUNCATE drops whatever the file held, so a test can write the same name again for each
    // case.
    zip_t* const archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const Member& member : members) {
        // The last argument 0 means that libzip neither copies nor frees the data. It reads the
        // buffer in zip_close, so the members must stay alive and unchanged until then.
        zip_source_t* const source =
            zip_source_buffer(archive, member.Data.data(), member.Data.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, member.Name.c_str(), source, ZIP_FL_OVERWRITE), 0)
            << zip_strerror(archive);
    }
    // libzip writes the archive only here; until this call succeeds there is no complete file to
    // read.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// A workbook whose first sheet is sheet, with shared strings when shared is not empty.
std::filesystem::path Write_book(const TempFolder& folder, const std::string& name,
                                 const std::string& sheet, const std::string& shared = {}) {
    // The reader gets from the workbook to the sheet through rId1: the workbook names the sheet
    // with that id, and the relationships member maps the id to worksheets/sheet1.xml.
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
    // Without shared strings the member is left out altogether, not written empty.
    if (!shared.empty()) members.push_back({"xl/sharedStrings.xml", shared});
    const std::filesystem::path path = folder.Path() / name;
    Write_zip(path, members);
    return path;
}

// Reserves the full size first, since the shared string case repeats its text more than a million
// times.
std::string Repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out.append(text);
    return out;
}

// The message of the error that stops reading the workbook at path, "" when none does.
std::string Reading_error(const std::filesystem::path& path) {
    // Only InputError becomes a message; any other exception leaves this function and fails the
    // test. An empty result fails the callers too, because they look for text that is not empty.
    try {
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
    // The row is left open so that a case can add its own bad cell and then close it.
    const std::string row2 = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>P1</t></is></c>";
    // Most cases go just past a bound: a bare row after 1048576, a cell without a reference after
    // XFD2, one shared string too many, 65 MiB of spaces against 64. The two long shared strings
    // each stay under 16 MiB and pass it by one byte together, so the total is what counts.
    const struct {
        std::string Name;
        // Some sheets break off after the bad cell without their end tags. The message must still
        // name the cell, so the reader has to stop there before it meets the broken end.
        std::string Sheet;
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
             // These 400,000 tags are under 4 MB of XML, less than the 8 MiB bound. It is the
             // memory taken in parsing that many different names that passes it, not the size of
             // the text.
             std::string sheet = SheetStart + HeaderRow;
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
        // The cases share one file name, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.Name);
        const auto path = Write_book(folder, "hostile.xlsx", c.Sheet, c.Shared);
        const std::string message = Reading_error(path);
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
    std::string bytes = Read_bytes(path);
    const std::string name = "xl/worksheets/sheet1.xml";
    // Writes the value low byte first, as zip headers store numbers. The value 4076863750 is
    // F3000106 in hex and becomes the bytes 06 01 00 F3.
    auto patch = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    int patched = 0;
    // The uncompressed size: at 22 in a local header, at 24 in a central directory entry.
    for (const auto& [signature, sizeAt, nameAt] :
         {std::tuple{std::string("PK\x03\x04"), 22, 30}, {std::string("PK\x01\x02"), 24, 46}}) {
        // Each signature is four bytes long, so the search goes on just after it.
        for (std::size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 4)) {
            // Each member has both kinds of header, so the name decides which are the sheet's; the
            // others keep their true sizes.
            if (bytes.compare(at + nameAt, name.size(), name) != 0) continue;
            patch(at + sizeAt, 4076863750u);
            ++patched;
        }
    }
    // One local header and one central directory entry. With any other count, the reading below
    // would not show what the test is about.
    ASSERT_EQ(patched, 2);
    // Puts the changed bytes back under the same name, so path now leads to the patched archive.
    folder.Write("declared.xlsx", bytes);

    const std::vector<CsvRecord> records = Read_sheet(path.string());
    // The header and one row arrive whole, though both headers declare about 4 GB.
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
    // Cell_name counts columns from 0 and rows from 1. Column 4095 is thus the 4096th, FAN, the
    // last that fits, and pastFields is the one after it, FAO3.
    const std::string lastField = Cell_name(CsvReader::MaxRecordFields - 1, 2);
    const std::string pastFields = Cell_name(CsvReader::MaxRecordFields, 3);
    // Row 2 ends on the last column allowed, row 3 goes one past it and row 4 goes to the sheet's
    // edge. Row 5 uses the long shared string once and row 6 three times; row 7 is ordinary and
    // shows that reading goes on.
    const std::string sheet =
        SheetStart + HeaderRow + "<row r=\"2\"><c r=\"" + lastField + "\"><v>7</v></c></row>" +
        "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"" + pastFields + "\"><v>8</v></c></row>" +
        "<row r=\"4\"><c r=\"A4\"><v>2</v></c><c r=\"XFD4\"><v>9</v></c></row>" +
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>0</v></c></row>" +
        "<row r=\"6\"><c r=\"A6\" t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c>" +
        "<c t=\"s\"><v>0</v></c></row>" + "<row r=\"7\"><c r=\"A7\"><v>3</v></c></row>" + SheetEnd;
    // Exactly as many bytes as a record may hold, so one use fits and a second does not.
    const std::string note(CsvReader::MaxRecordBytes, 'n');
    const auto path =
        Write_book(folder, "wide.xlsx", sheet, "<sst><si><t>" + note + "</t></si></sst>");
    const std::vector<CsvRecord> records = Read_sheet(path.string());
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(lastField, "FAN2");
    EXPECT_EQ(Cell_name(0, 1), "A1");
    // Column 27 is the 28th: A to Z take 26, then come AA and AB.
    EXPECT_EQ(Cell_name(27, 5), "AB5");
    EXPECT_EQ(Cell_name(XlsxSheetReader::MaxColumns - 1, XlsxSheetReader::MaxRows), "XFD1048576");

    EXPECT_EQ(records[1].Error, "");
    // The columns before FAN have no cells in the sheet and come back as empty fields, so the row
    // has all 4096.
    ASSERT_EQ(records[1].Fields.size(), CsvReader::MaxRecordFields);
    EXPECT_EQ(records[1].Fields.back(), "7");
    const struct {
        // An index into records, one less than the sheet row: record 2 is row 3, whose cell FAO3
        // the error names.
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
        // Adds up what was kept, since a rejected row must stay within the byte bound as well as
        // the field bound.
        std::size_t bytes = 0;
        for (const std::string& field : record.Fields) bytes += field.size();
        EXPECT_LE(bytes, CsvReader::MaxRecordBytes);
    }
    EXPECT_EQ(records[2].Fields[0], "1");
    // The value at XFD4 is dropped and no fields are made to reach it. The row has two fields, as
    // many as the header.
    EXPECT_EQ(records[3].Fields, (std::vector<std::string>{"2", ""}));
    // A row of exactly the bound is whole.
    EXPECT_EQ(records[4].Error, "");
    EXPECT_EQ(records[4].Fields[0], note);
    // Row 7 has only A7 and still gets an empty second field; the rejected row before it leaves
    // nothing behind.
    EXPECT_EQ(records[6].Fields, (std::vector<std::string>{"3", ""}));
    EXPECT_EQ(records[6].Line, 7u);
}

// What a file is comes from its bytes, not its name, and the refusal says what it is and what to
// do; a zip of more members than a workbook has is refused before they are read.
TEST(Xlsx, OtherFormatsAreRefusedByName) {
    const TempFolder folder("norav-xlsx");
    // The eight signature bytes of a compound file, then zeros. The name ends in .xlsx, so only
    // the content can give the format away.
    const auto oldFormat = folder.Write(
        "book.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4096, '\0'));
    const auto openDocument = folder.Path() / "sheet.xlsx";
    // An OpenDocument file is a zip as well, so the zip signature is not enough; here the members
    // say what it is.
    Write_zip(openDocument, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                             {"content.xml", "<office:document-content/>"}});
    const auto otherZip = folder.Path() / "other.xlsx";
    Write_zip(otherZip, {{"word/document.xml", "<w:document/>"}});
    // libzip would hold every member's entry before anything could be refused.
    const auto manyMembers = folder.Path() / "many.xlsx";
    std::vector<Member> members;
    // The loop includes 10000, which makes 10,001 empty members, one more than the reader takes.
    for (int i = 0; i <= 10000; ++i) members.push_back({"m" + std::to_string(i), ""});
    Write_zip(manyMembers, members);
    const struct {
        std::filesystem::path Path;
        // Each part is looked for on its own, so the wording between them may change without
        // breaking the test.
        std::vector<std::string> Parts;
    } cases[] = {
        {oldFormat, {"old-format workbook (.xls)", "password-protected", "save it as .xlsx"}},
        {openDocument, {"OpenDocument spreadsheet (.ods)", "save it as .xlsx or as CSV"}},
        {otherZip, {"a zip file but not an xlsx workbook (it has no xl/workbook.xml)"}},
        {manyMembers,
         {"the zip file declares 10001 members, more than the 10000 norav-score reads"}},
    };
    for (const auto& c : cases) {
        const std::string message = Reading_error(c.Path);
        for (const std::string& part : c.Parts) {
            EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
    // The signature counts only at the very start and only when complete: the first four of the
    // compound file's eight bytes, or a zip signature after "id,", are taken as text.
    EXPECT_EQ(Input_format_of("PK\x03\x04 rest"), InputFormat::Zip);
    EXPECT_EQ(Input_format_of("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), InputFormat::CompoundFile);
    EXPECT_EQ(Input_format_of("\xD0\xCF\x11\xE0"), InputFormat::Text);  // cut short
    EXPECT_EQ(Input_format_of("id,PK\x03\x04"), InputFormat::Text);
}

#else

// In a build without the libraries both classes can still be named and compiled against, but
// constructing either one throws.
TEST(Xlsx, BuildsWithoutTheLibrariesSaySo) {
    EXPECT_THROW(XlsxSheetReader("x.xlsx"), std::runtime_error);
    EXPECT_THROW(XlsxBook("x.xlsx", {"id"}), std::runtime_error);
}

#endif

// What a file is, from its first bytes: in every build, since a binary file is refused whether
// or not workbooks are read.
TEST(InputFormat, BinaryFilesAreKnownByTheirFirstBytes) {
    using namespace std::string_view_literals;
    const struct {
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
        EXPECT_EQ(Input_format_of(c.Head), c.Format) << testing::PrintToString(std::string(c.Head));
    }
    // Only the first bytes count: a NUL far into a text file is the scorer's to report.
    EXPECT_EQ(Input_format_of(std::string(InputHeadBytes, 'a') + '\0'), InputFormat::Text);
}

}  // namespace
}  // namespace norav::tests
