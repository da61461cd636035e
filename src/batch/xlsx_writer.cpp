/*
 * Builds an xlsx workbook as XML text and packs it into a zip. Text and Number append cell markup
 * to their sheet's Pending string; when a cell opens another row and enough has gathered, Flush
 * deflates the whole rows so far, on worker threads if more than one is allowed, and Store appends
 * the result to the sheet's temporary file. Close writes the small package parts, ends the rows,
 * drains the queue of deflated chunks, and only then puts each sheet together from a head, its
 * stored rows and a tail. Sheets are addressed by the index Add_sheet returned, and a sheet's rows
 * are written in the order of the calls. Without NORAV_HAVE_XLSX only what is needed to destroy a
 * writer is built.
 */
#include "batch/xlsx_writer.hpp"

#ifdef NORAV_HAVE_XLSX

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "batch/zip_writer.hpp"
#include "numeric/number_text.hpp"

namespace norav {

namespace {

const std::string XmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const std::string MainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string RelationsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string PackageRelations = "http://schemas.openxmlformats.org/package/2006/relationships";

// Text as XML element content or an attribute value: a carriage return is kept as one rather
// than read as a line end.
void Append_escaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
        // The text up to the next character to escape goes in whole.
        const std::size_t run = text.find_first_of("&<>\"\r");
        // When nothing is left to escape, run is npos and substr takes the whole rest. For "a<b"
        // the first turn appends "a" and "&lt;", the second appends "b" and returns.
        out.append(text.substr(0, run));
        if (run == std::string_view::npos) return;
        const char c = text[run];
        text.remove_prefix(run + 1);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:  // '\r'
                out += "&#13;";
        }
    }
}

// Letters are digits 1 to 26 with no zero, hence the n - 1 in both the remainder and the division.
// Column 27 starts with n = 28: 27 % 26 = 1 gives B, then n = 27 / 26 = 1 gives A in front, so
// "AB".
std::string Column_letters(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

// "2000-01-01T00:00:00Z"
std::string W3c_time(std::time_t time) {
    std::tm parts{};
    // UTC, to match the Z in the format and so that the machine's time zone does not change the
    // file's bytes.
    gmtime_r(&time, &parts);
    std::array<char, 32> text{};
    const std::size_t size = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(text.data(), size);
}

}  // namespace

// What is known of a sheet until Close writes it. Rows pass from Pending to Body, and Size and Crc
// follow what has reached Body, not what is still pending or being deflated.
struct XlsxWriter::Sheet {
    std::string Name;
    bool FrozenHeader = false;
    // By column counted from 0; the map's order makes Close write the col elements in ascending
    // order.
    std::map<std::size_t, double> Widths;
    // The rows' chunks deflated, in order; their bytes were Size in all, with the CRC Crc.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> Body{nullptr, &std::fclose};
    std::uint64_t Size = 0;
    std::uint32_t Crc = 0;
    std::string Pending;    // rows not yet in Body
    // Signed and wider than the callers' 32-bit row, so that -1 equals no row a cell can name.
    std::int64_t Row = -1;  // the open row, -1 when none
    std::string RowNumber;  // its number as the cells name it
};

// A thread count below 1 works as 1, which makes Flush deflate on the calling thread; one above
// MaxDeflateThreads is cut to it.
XlsxWriter::XlsxWriter(const std::string& path, const std::string& shownName, std::time_t created,
                       int threads)
    : shownName_(shownName),
      created_(created),
      zip_(std::make_unique<ZipWriter>(path, shownName, created, threads)),
      threads_(static_cast<std::size_t>(std::clamp(threads, 1, ZipWriter::MaxDeflateThreads))) {}

// Defined here, where Sheet and ZipWriter are complete types. Dropping a writer with chunks still
// being deflated waits for those tasks, as futures from std::async do.
XlsxWriter::~XlsxWriter() = default;

std::size_t XlsxWriter::Add_sheet(const std::string& name, bool frozenHeader) {
    auto sheet = std::make_unique<Sheet>();
    sheet->Name = name;
    sheet->FrozenHeader = frozenHeader;
    // Cleared so that the message cannot give a reason left over from an earlier call.
    errno = 0;
    sheet->Body.reset(std::tmpfile());
    if (!sheet->Body) {
        throw std::runtime_error("cannot write " + shownName_ +
                                 ": no temporary file for a sheet: " + std::strerror(errno));
    }
    // The sheet lives on the heap, so its address holds while sheets_ grows; the chunks in
    // deflating_ point to it. Its place here also decides its part name and relationship id in
    // Close.
    sheets_.push_back(std::move(sheet));
    return sheets_.size() - 1;
}

// Flushes with a least size of 1, so even a short remainder leaves memory. A second call finds no
// open row and nothing pending and does nothing, which lets Close call it for sheets already
// ended. A later cell of the row just ended would open a second row element with the same number.
void XlsxWriter::End_rows(std::size_t index) {
    Sheet& sheet = *sheets_.at(index);
    if (sheet.Row >= 0) sheet.Pending += "</row>";
    sheet.Row = -1;
    Flush(sheet, 1);
}

// Kept until Close writes the sheet's head, so a width may be set after the rows it was measured
// from; the last one set for a column counts.
void XlsxWriter::Set_width(std::size_t sheet, std::size_t column, double width) {
    sheets_.at(sheet)->Widths[column] = width;
}

// A chunk of rows is deflated on a thread of its own while the next are written, as many at a
// time as the threads (with one thread, on the calling thread). The chunks are cut where the
// rows are, whatever the threads.
void XlsxWriter::Flush(Sheet& sheet, std::size_t least) {
    if (sheet.Pending.empty() || sheet.Pending.size() < least) return;
    if (threads_ == 1) {
        Store(sheet, ZipWriter::Deflate_chunk(sheet.Pending));
        sheet.Pending.clear();
        return;
    }
    while (deflating_.size() >= threads_) Store_deflated();
    // The task owns its text, so the sheet can gather new rows meanwhile, and only the calling
    // thread touches the sheet's file, size and CRC. The loop before bounds the memory: with 4
    // threads, a fifth chunk waits until the oldest is stored.
    deflating_.push_back({&sheet, std::async(std::launch::async, [text = std::move(sheet.Pending)] {
                              return ZipWriter::Deflate_chunk(text);
                          })});
    // A moved-from string has no specified content, so it is replaced by one known to be empty.
    sheet.Pending = std::string();
}

// The queue is shared by the sheets and emptied oldest first, whichever task ends first, so a
// sheet's chunks reach its Body in row order. get waits for the task and rethrows what it threw.
void XlsxWriter::Store_deflated() {
    Deflating oldest = std::move(deflating_.front());
    deflating_.pop_front();
    Store(*oldest.Target, oldest.Chunk.get());
}

void XlsxWriter::Store(Sheet& sheet, const ZipWriter::Deflated& chunk) {
    errno = 0;
    // Failed is tested first, so that the bytes of a failed chunk are not written.
    if (chunk.Failed || std::fwrite(chunk.Bytes.data(), 1, chunk.Bytes.size(), sheet.Body.get()) !=
                            chunk.Bytes.size()) {
        throw std::runtime_error("cannot write " + shownName_ + " (a temporary file): " +
                                 (chunk.Failed ? std::string("deflate failed")
                                  : errno != 0 ? std::strerror(errno)
                                               : "write error"));
    }
    sheet.Size += chunk.Size;
    // The running CRC depends on the order of the bytes, so chunks must be added in the order they
    // are written.
    sheet.Crc = ZipWriter::Crc_after(sheet.Crc, chunk);
}

// Leaves the cell's start tag open after its r attribute, so that Text and Number can add
// attributes before closing it. Cells must come row by row: going back to an earlier row would
// open a second element for it.
void XlsxWriter::Cell_start(Sheet& sheet, std::uint32_t row, std::size_t column) {
    // A row without cells gets no element, as r carries the number: cells in rows 0 and 4 give
    // r="1" and r="5".
    if (sheet.Row != static_cast<std::int64_t>(row)) {
        if (sheet.Row >= 0) sheet.Pending += "</row>";
        // Done after the old row is closed and before the new one opens, so a chunk holds whole
        // rows. Pending may therefore pass ChunkBytes by part of a row.
        Flush(sheet, ZipWriter::ChunkBytes);
        sheet.Row = row;
        sheet.RowNumber = std::to_string(row + 1);
        sheet.Pending += "<row r=\"";
        sheet.Pending += sheet.RowNumber;
        sheet.Pending += "\">";
    }
    // Names are made once and kept for later rows; a first cell in column 2 adds A, B and C.
    while (columnLetters_.size() <= column) {
        columnLetters_.push_back(Column_letters(columnLetters_.size()));
    }
    sheet.Pending += "<c r=\"";
    sheet.Pending += columnLetters_[column];
    sheet.Pending += sheet.RowNumber;
    sheet.Pending += '"';
}

void XlsxWriter::Text(std::size_t index, std::uint32_t row, std::size_t column,
                      std::string_view text, Style style) {
    Sheet& sheet = *sheets_.at(index);
    Cell_start(sheet, row, column);
    if (style != Style::Plain) {
        // The numbers are positions in the cellXfs list of the styles part in Close, 1 bold and 2
        // fixed-width; a plain cell takes 0 by default. The two places must change together.
        sheet.Pending += style == Style::Bold ? " s=\"1\"" : " s=\"2\"";
    }
    sheet.Pending += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
    // Escaping covers markup only. Characters XML cannot hold must be replaced before, as XlsxBook
    // does with Workbook_text.
    Append_escaped(sheet.Pending, text);
    sheet.Pending += "</t></is></c>";
}

void XlsxWriter::Number(std::size_t index, std::uint32_t row, std::size_t column, double value) {
    // Checked before Cell_start, so that a refused value leaves no half-written cell in Pending.
    if (!std::isfinite(value)) {
        throw std::runtime_error("cannot write " + shownName_ + ": a number that is not finite");
    }
    Sheet& sheet = *sheets_.at(index);
    Cell_start(sheet, row, column);
    // The shortest digits that read back as the very same double, never in exponent form.
    sheet.Pending += "><v>";
    // A cell without a t attribute is read as a number, so none is written.
    sheet.Pending += Shortest_plain_digits(value);
    sheet.Pending += "</v></c>";
}

void XlsxWriter::Close() {
    std::string types =
        XmlDeclaration +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/>";
    const std::string office = "application/vnd.openxmlformats-officedocument.";
    types += "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + office +
             "spreadsheetml.sheet.main+xml\"/>";
    std::string workbook = XmlDeclaration + "<workbook xmlns=\"" + MainNamespace + "\" xmlns:r=\"" +
                           RelationsNamespace + "\"><bookViews><workbookView/></bookViews><sheets>";
    std::string relations = XmlDeclaration + "<Relationships xmlns=\"" + PackageRelations + "\">";
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        // One number ties the parts together: sheet 0 is sheet1.xml, sheetId 1 and rId1 in the
        // content types, the workbook and its relationships.
        const std::string number = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + number + ".xml\" ContentType=\"" +
                 office + "spreadsheetml.worksheet+xml\"/>";
        workbook += "<sheet name=\"";
        Append_escaped(workbook, sheets_[i]->Name);
        workbook += "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
        relations += "<Relationship Id=\"rId" + number + "\" Type=\"" + RelationsNamespace +
                     "/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
    }
    types += "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + office +
             "spreadsheetml.styles+xml\"/><Override PartName=\"/docProps/core.xml\" "
             "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
             "<Override PartName=\"/docProps/app.xml\" ContentType=\"" +
             office + "extended-properties+xml\"/></Types>";
    workbook += "</sheets></workbook>";
    // Styles take the id after the last sheet's, rId3 in a workbook of two sheets, so that no id
    // is used twice.
    relations += "<Relationship Id=\"rId" + std::to_string(sheets_.size() + 1) + "\" Type=\"" +
                 RelationsNamespace + "/styles\" Target=\"styles.xml\"/></Relationships>";
    const std::string packageRelations =
        XmlDeclaration + "<Relationships xmlns=\"" + PackageRelations +
        "\"><Relationship Id=\"rId1\" Type=\"" + RelationsNamespace +
        "/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" Type=\"" +
        PackageRelations +
        "/metadata/core-properties\" Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" "
        "Type=\"" +
        RelationsNamespace + "/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    const std::string when = W3c_time(created_);
    const std::string core =
        XmlDeclaration +
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
        "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/"
        "dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dcterms:created "
        "xsi:type=\"dcterms:W3CDTF\">" +
        when + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + when +
        "</dcterms:modified></cp:coreProperties>";
    const std::string app = XmlDeclaration +
                            "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/"
                            "2006/extended-properties\"><Application>norav-score</Application>"
                            "</Properties>";
    const std::string font = "<sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>";
    // The order of the fonts and of the cellXfs is what the s attributes in Text count on.
    // Spreadsheets reserve the first two fills, so both are listed though the cells use only the
    // first.
    const std::string styles =
        XmlDeclaration + "<styleSheet xmlns=\"" + MainNamespace + "\"><fonts count=\"3\"><font>" +
        font + "</font><font><b/>" + font +
        "</font><font><sz val=\"11\"/><name val=\"Courier New\"/><family val=\"3\"/></font>"
        "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
        "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border>"
        "<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyFont=\"1\"/><xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyFont=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" "
        "xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

    zip_->Add("[Content_Types].xml", {{types}});
    zip_->Add("_rels/.rels", {{packageRelations}});
    zip_->Add("docProps/app.xml", {{app}});
    zip_->Add("docProps/core.xml", {{core}});
    zip_->Add("xl/workbook.xml", {{workbook}});
    zip_->Add("xl/_rels/workbook.xml.rels", {{relations}});
    zip_->Add("xl/styles.xml", {{styles}});
    // All rows must be in the temporary files before a sheet is added, since Size and Crc are
    // final only when the queue is empty.
    for (std::size_t i = 0; i < sheets_.size(); ++i) End_rows(i);
    while (!deflating_.empty()) Store_deflated();
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        Sheet& sheet = *sheets_[i];
        // The format fixes the order of these elements: views, default format, columns, rows,
        // margins. Only the first sheet is marked as selected.
        std::string head = XmlDeclaration + "<worksheet xmlns=\"" + MainNamespace +
                           "\" xmlns:r=\"" + RelationsNamespace + "\"><sheetViews><sheetView " +
                           (i == 0 ? "tabSelected=\"1\" " : "") + "workbookViewId=\"0\"";
        head += sheet.FrozenHeader
                    ? "><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                      "state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView>"
                    : "/>";
        head += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
        // The format does not allow a cols element without a col in it.
        if (!sheet.Widths.empty()) {
            head += "<cols>";
            for (const auto& [column, width] : sheet.Widths) {
                const std::string number = std::to_string(column + 1);
                head += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" +
                        Shortest_plain_digits(width) + "\" customWidth=\"1\"/>";
            }
            head += "</cols>";
        }
        head += "<sheetData>";
        const std::string tail =
            "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
            "header=\"0.3\" footer=\"0.3\"/></worksheet>";
        // The head, the rows deflated earlier and the tail make one zip entry; the rows' size and
        // CRC go along with the file that holds them.
        zip_->Add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                  {{head}, {{}, sheet.Body.get(), true, sheet.Size, sheet.Crc}, {tail}});
        // Closing a tmpfile removes it, so disk space is given back sheet by sheet.
        sheet.Body.reset();
    }
    zip_->Finish();
}

}  // namespace norav

#else

#include "batch/zip_writer.hpp"

namespace norav {

// Builds without workbooks never make a writer; the book that could own one still destroys it.
struct XlsxWriter::Sheet {};
// The destructor destroys the owned sheets and ZipWriter, so both types must be complete here,
// hence the include and the empty Sheet.
XlsxWriter::~XlsxWriter() = default;

}  // namespace norav

#endif
