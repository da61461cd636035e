/*
 * Reads one sheet of an xlsx workbook as CsvRecords, so that its rows can be handled like those of
 * a CSV file. XlsxSheetStream opens the zip, reads the index, relationships, shared strings and
 * styles whole, picks a sheet and then pulls rows from the sheet's XML one at a time. XML events
 * go to XmlHandler classes; SheetRows pauses the parser after each row, while the others gather a
 * part to its end. Strings and styles must be in place before the first row, because cells refer
 * to them by index. Without NORAV_HAVE_XLSX the constructor throws.
 */
#include "tables/xlsx_sheet_reader.hpp"

#include <stdexcept>

namespace norav {

// column counts from 0 and row from 1. Column letters are a base-26 number without a zero digit,
// hence the n - 1 in both places: column 27 starts as n = 28, gives 'B' (27 % 26 = 1), goes on
// with n = 27 / 26 = 1, gives 'A' and stops, so row 3 yields AB3.
std::string Cell_name(std::uint64_t column, std::uint64_t row) {
    std::string letters;
    for (std::uint64_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters + std::to_string(row);
}

}  // namespace norav

#ifdef NORAV_HAVE_XLSX

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/csv_reader.hpp"
#include "tables/sheet_values.hpp"
#include "tables/zip_xml.hpp"

namespace norav {

namespace {

using namespace detail;

// The reader's public limits and those the parsing code checks against are separate constants; the
// build stops when only one of a pair is changed.
static_assert(XlsxSheetReader::MaxRows == SheetMaxRows &&
              XlsxSheetReader::MaxColumns == SheetMaxColumns &&
              XlsxSheetReader::MaxParserBytes == XmlMaxParserBytes &&
              XlsxSheetReader::MaxDepth == XmlMaxDepth);

// A workbook's index parts hold a few entries a sheet; past these they can only be hostile.
constexpr std::size_t MaxSheets = 10000;
constexpr std::size_t MaxRelations = 100000;

// ---- The parts --------------------------------------------------------------------------

// The workbook's sheets in order (their names and relationship ids) and its date system.
class SheetIndex final : public XmlHandler {
  public:
    struct Sheet {
        std::string Name;
        std::string Relation;
        bool Hidden = false;  // state "hidden" or "veryHidden"
    };

    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        if (element == "workbookPr") {
            const char* const date1904 = Attribute(attributes, "date1904");
            // Without the attribute, or without a workbookPr element, the workbook counts dates
            // from 1900.
            date1904_ = date1904 != nullptr &&
                        (std::string_view(date1904) == "1" || std::string_view(date1904) == "true");
        } else if (element == "sheet") {
            if (sheets_.size() >= MaxSheets) {
                part.Fail(part.Name() + " in the workbook lists more than " +
                          std::to_string(MaxSheets) + " sheets");
                return;
            }
            const char* const name = Attribute(attributes, "name");
            const char* const id = Attribute(attributes, "id");
            const char* const state = Attribute(attributes, "state");
            // Sheets without a name or id are still stored, with empty text, so that positions
            // here match the list of names the choice is made from. Their relation is looked up
            // only when the sheet is opened. A state other than "visible" counts as hidden.
            sheets_.push_back({name != nullptr ? name : "", id != nullptr ? id : "",
                               state != nullptr && std::string_view(state) != "visible"});
        }
    }
    void End(XmlPart&, std::string_view) override {}
    void Text(XmlPart&, std::string_view) override {}

    const std::vector<Sheet>& Sheets() const { return sheets_; }
    bool Date1904() const { return date1904_; }

  private:
    std::vector<Sheet> sheets_;
    bool date1904_ = false;
};

// A relationship's target as a zip member: relative to the folder of the part that holds it
// (base, "xl/" for the workbook), or from the root when it starts with '/'.
std::string Resolved_target(std::string_view base, std::string_view target) {
    // The pieces are views into path, which may itself view joined, so joined is declared out here
    // to outlive the loop. Base "xl/worksheets/" with target "../tables/table1.xml" gives xl,
    // worksheets, then ".." drops worksheets, and the result is xl/tables/table1.xml.
    std::vector<std::string_view> parts;
    std::string_view path = target;
    std::string joined;
    if (!target.starts_with('/')) {
        joined = std::string(base) + std::string(target);
        path = joined;
    }
    // The last piece ends at path.size(), which puts start one past it and ends the loop. An empty
    // path makes one turn with an empty piece.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view piece = path.substr(start, end - start);
        if (piece == "..") {
            // A ".." with nothing left to drop is ignored, so the result cannot climb above the
            // root of the zip.
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string member;
    for (const std::string_view piece : parts) {
        if (!member.empty()) member += '/';
        member += piece;
    }
    return member;
}

// The targets of the workbook's relationships, by id.
class Relations final : public XmlHandler {
  public:
    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        if (element != "Relationship") return;
        if (targets_.size() >= MaxRelations) {
            part.Fail(part.Name() + " in the workbook holds more than " +
                      std::to_string(MaxRelations) + " relationships");
            return;
        }
        const char* const id = Attribute(attributes, "Id");
        const char* const target = Attribute(attributes, "Target");
        const char* const type = Attribute(attributes, "Type");
        // emplace keeps the first target when an id comes twice.
        if (id != nullptr && target != nullptr) targets_.emplace(id, target);
        // Only the end of the type is compared, because the transitional and strict forms of the
        // format use different URIs before it. The slash and the small t keep out types such as
        // pivotTable. Tables are followed by target alone, so they need no id.
        if (target != nullptr && type != nullptr && std::string_view(type).ends_with("/table")) {
            tables_.emplace_back(target);
        }
    }
    void End(XmlPart&, std::string_view) override {}
    void Text(XmlPart&, std::string_view) override {}

    // The zip member a relationship points at; empty when there is none.
    std::string Member(const std::string& id) const {
        // The base is fixed to the workbook's folder, so this serves the workbook's own
        // relationships. Those of a sheet are resolved in Tables_of, against the sheet's folder.
        const auto found = targets_.find(id);
        if (found == targets_.end() || found->second.empty()) return {};
        return Resolved_target("xl/", found->second);
    }

    // The targets of the table parts (Excel tables), as written.
    const std::vector<std::string>& Tables() const { return tables_; }

  private:
    std::map<std::string, std::string> targets_;
    std::vector<std::string> tables_;
};

// An Excel table of the sheet: where its totals rows are, and whether its filter is on.
class TablePart final : public XmlHandler {
  public:
    void Start(XmlPart&, std::string_view element, const char** attributes) override {
        if (element == "table") {
            const char* const name = Attribute(attributes, "displayName");
            const char* const fallback = Attribute(attributes, "name");
            Name = name != nullptr ? name : fallback != nullptr ? fallback : "";
            const char* const ref = Attribute(attributes, "ref");
            const char* const totals = Attribute(attributes, "totalsRowCount");
            // A count that is missing or cannot be read leaves the table without totals rows, so
            // none of its rows is held back.
            if (totals != nullptr) TotalsRows = Whole_number(totals, SheetMaxRows).value_or(0);
            if (ref != nullptr) Read_range(ref);
        } else if (element == "filterColumn") {
            // An autoFilter element alone only puts the buttons on the header row; a filterColumn
            // inside it is what is taken as a filter in use.
            Filtered = true;
        }
    }
    void End(XmlPart&, std::string_view) override {}
    void Text(XmlPart&, std::string_view) override {}

    std::string Name;
    std::uint64_t FirstColumn = 0;  // counted from 0
    std::uint64_t LastColumn = 0;
    std::uint64_t LastRow = 0;  // 0: no range read
    std::uint64_t TotalsRows = 0;
    bool Filtered = false;

  private:
    // "A1:C6": the columns and the last row.
    void Read_range(std::string_view ref) {
        // The members are set only once both corners have been read and are in order; otherwise
        // LastRow stays 0, which makes the users of the table ignore its range. "A1:C6" gives
        // columns 0 to 2 and last row 6, while a range without a colon is not taken.
        const std::size_t colon = ref.find(':');
        if (colon == std::string_view::npos) return;
        const auto corner = [](std::string_view cell, std::uint64_t& column, std::uint64_t& row) {
            std::size_t letters = 0;
            column = 0;
            while (letters < cell.size() && cell[letters] >= 'A' && cell[letters] <= 'Z') {
                // Capping the number one past the last column keeps a long run of letters from
                // overflowing, and the capped value still fails the check at the end.
                column = std::min<std::uint64_t>(
                    column * 26 + static_cast<std::uint64_t>(cell[letters] - 'A' + 1),
                    SheetMaxColumns + 1);
                ++letters;
            }
            row = Whole_number(cell.substr(letters), SheetMaxRows).value_or(0);
            return letters > 0 && row > 0 && column <= SheetMaxColumns;
        };
        std::uint64_t firstColumn = 0;
        std::uint64_t firstRow = 0;
        std::uint64_t lastColumn = 0;
        std::uint64_t lastRow = 0;
        if (!corner(ref.substr(0, colon), firstColumn, firstRow) ||
            !corner(ref.substr(colon + 1), lastColumn, lastRow) || lastRow < firstRow ||
            lastColumn < firstColumn) {
            return;
        }
        FirstColumn = firstColumn - 1;
        LastColumn = lastColumn - 1;
        LastRow = lastRow;
    }
};

// How each cell style shows numbers: the number formats of the cell formats (cellXfs) in
// order, custom codes resolved, and the workbook's date system.
class CellStyles final : public XmlHandler {
  public:
    static constexpr std::size_t MaxStyles = 65536;

    // Formats are resolved after the whole part is parsed, so it does not matter whether the
    // custom codes come before or after the cell formats that use them. Without a styles part
    // shows_ stays empty and Show falls back to a default NumberShow.
    void Read(const ZipArchive& zip, bool date1904) {
        date1904_ = date1904;
        const std::string name = "xl/styles.xml";
        if (!zip.Has(name)) return;
        XmlPart part(zip, name, *this, MaxIndexPartBytes);
        Parse_all(part);
        shows_.reserve(formatIds_.size());
        names_.reserve(formatIds_.size());
        for (const unsigned id : formatIds_) {
            const auto code = codes_.find(id);
            // A code given in the file wins over the built-in format with the same id.
            shows_.push_back(code != codes_.end() ? Number_show_of_code(code->second)
                                                  : Builtin_number_show(id));
            // Only a format that is not plain is ever named.
            std::string name;
            if (!shows_.back().Plain) {
                const std::string_view builtin = Builtin_format_code(id);
                name = code != codes_.end() ? "the number format " + Quoted(code->second)
                       : builtin.empty()    ? "the built-in number format " + std::to_string(id)
                                            : "the number format " + Quoted(std::string(builtin));
            }
            names_.push_back(std::move(name));
        }
        // Both serve only to fill shows_ and names_, so their memory is let go before the sheet is
        // read.
        codes_.clear();
        formatIds_.clear();
    }

    NumberShow Show(std::uint64_t style) const {
        // A cell may name a style the workbook does not have; it gets the default instead of
        // reading past the end.
        return style < shows_.size() ? shows_[static_cast<std::size_t>(style)] : NumberShow{};
    }
    // What a style's number format that is not plain is called in messages.
    const std::string& Format_name(std::uint64_t style) const {
        // names_ runs parallel to shows_, with an empty entry for a plain style. at() throws for a
        // style past the end, so ask only for one whose Show is not plain.
        return names_.at(static_cast<std::size_t>(style));
    }
    bool Date1904() const { return date1904_; }

    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        // xf elements also occur outside cellXfs, in the list of named styles. Cells index cellXfs
        // alone, so counting the others would shift every style after them.
        if (element == "cellXfs") {
            inCellFormats_ = true;
        } else if (element == "numFmt" || (element == "xf" && inCellFormats_)) {
            if (formatIds_.size() >= MaxStyles || codes_.size() >= MaxStyles) {
                part.Fail(part.Name() + " in the workbook holds more than " +
                          std::to_string(MaxStyles) + " formats");
                return;
            }
            const char* const idText = Attribute(attributes, "numFmtId");
            const auto id = idText != nullptr ? Whole_number(idText, MaxStyles) : std::nullopt;
            const unsigned number = id ? static_cast<unsigned>(*id) : 0;
            if (element == "xf") {
                // An xf is stored even when its id is missing or unreadable, as format 0, because
                // its position is the style number that cells use. A numFmt without a readable id
                // or a code is dropped, since nothing could refer to it.
                formatIds_.push_back(number);
            } else if (const char* const code = Attribute(attributes, "formatCode"); id && code) {
                codes_[number] = code;
            }
        }
    }
    void End(XmlPart&, std::string_view element) override {
        if (element == "cellXfs") inCellFormats_ = false;
    }
    void Text(XmlPart&, std::string_view) override {}

  private:
    std::vector<NumberShow> shows_;
    std::vector<std::string> names_;
    std::map<unsigned, std::string> codes_;
    std::vector<unsigned> formatIds_;
    bool inCellFormats_ = false;
    bool date1904_ = false;
};

// The strings that cells refer to by index, laid end to end in one buffer, with the offset where
// each starts. This saves an allocation for each string in a workbook that may hold very many.
// Views from At point into the buffer, so they hold only while no more text is added; Read
// finishes before a sheet is opened.
class SharedStrings final : public XmlHandler {
  public:
    void Read(const ZipArchive& zip) {
        const std::string name = "xl/sharedStrings.xml";
        // A workbook need not have this part; without it At returns empty text for each index.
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
        // A string ends where the next one starts, and the last at the end of the buffer. With
        // starts 0, 5, 5 and 9 bytes of text, string 0 is bytes 0 to 4, string 1 is empty and
        // string 2 is bytes 5 to 8.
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
            // The start is noted before any text arrives, so an item without text still takes up
            // an index and those after it keep theirs.
            starts_.push_back(static_cast<std::uint32_t>(text_.size()));
            inString_ = true;
        } else if (element == "rPh") {
            ++phonetic_;
        } else if (element == "t") {
            // An item with mixed formatting holds several t elements; their texts are appended one
            // after another and make one string.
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
        // text_ never grows past the limit, so the subtraction cannot wrap, whereas adding the two
        // sizes first could in principle overflow.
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

// How a cell's stored value is to be read. Other takes in the types not named here, such as errors
// and ISO dates, whose stored text is passed on as it is.
enum class CellType { Number, Shared, Boolean, Text, Other };

// The sheet's rows, one at a time into the record asked for.
class SheetRows final : public XmlHandler {
  public:
    // shared and styles are kept by reference and must outlive this object. The tables are taken
    // over, to tell totals rows from data.
    SheetRows(const SharedStrings& shared, const CellStyles& styles, std::string sheetName,
              std::vector<TablePart> tables)
        : shared_(shared),
          styles_(styles),
          sheetName_(std::move(sheetName)),
          tables_(std::move(tables)) {}

    // Rows read that the sheet hides, and whether its filter is on (known once the sheet is
    // read to its end).
    std::uint64_t Hidden_rows() const { return hiddenRows_; }
    bool Filtered() const { return filtered_; }

    // Reads the next row into record; false at the end of the sheet.
    bool Next(XmlPart& part, CsvRecord& record) {
        // Start_row and End_row write to the record through record_, which is set only for the
        // length of this call. Line and LastLine are not cleared here, because Start_row sets
        // them.
        record.Fields.clear();
        record.Error.clear();
        record.Formatted.clear();
        record.Blank = false;
        record_ = &record;
        ready_ = false;
        // End_row sets ready_ and pauses the parser, which keeps the following row out of this
        // record. When the part ends with no further row, ready_ stays false.
        while (!ready_ && part.Parse()) {
        }
        record_ = nullptr;
        return ready_;
    }

    // Stops a sheet that inflates on and on without finishing a row. edge_ holds the byte count at
    // the last row start or end, so both a single row and the stretch between two rows may take up
    // at most MaxRawRecordBytes of XML.
    void Taken(std::uint64_t bytes) override {
        bytes_ = bytes;
        if (afterData_) return;  // the sheet's settings, read only for its filter
        if (bytes - edge_ <= CsvReader::MaxRawRecordBytes) return;
        const std::string within = " within " + Mib(CsvReader::MaxRawRecordBytes) + " of XML";
        // Three cases: inside a row that does not end, before the first row (row_ is still 0), or
        // after row row_ with no other following.
        if (inRow_) throw InputError("row " + std::to_string(row_) + " does not end" + within);
        throw InputError(row_ == 0 ? "the sheet's first row does not come" + within
                                   : "no row follows row " + std::to_string(row_) + within);
    }

    // Works as a small state machine: before sheetData, among the rows, and after them. Among the
    // rows, the order of the tests matters: a cell counts only inside a row, and a value only
    // inside a cell, so stray elements elsewhere change nothing.
    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        if (afterData_) {
            if (element == "filterColumn") filtered_ = true;
            return;
        }
        if (!inSheetData_) {
            inSheetData_ = element == "sheetData";
            return;
        }
        if (element == "row") {
            Start_row(part, Attribute(attributes, "r"));
            const char* const hidden = Attribute(attributes, "hidden");
            // Set anew for each row, so a hidden row does not mark the one after it.
            rowHidden_ = hidden != nullptr &&
                         (std::string_view(hidden) == "1" || std::string_view(hidden) == "true");
        } else if (!inRow_) {
            return;
        } else if (element == "c") {
            Start_cell(part, Attribute(attributes, "r"), Attribute(attributes, "t"),
                       Attribute(attributes, "s"));
        } else if (!inCell_) {
            return;
        } else if (element == "rPh") {
            ++phonetic_;
        } else if (element == "f") {
            formula_ = true;
        } else if (element == "v" || (element == "t" && phonetic_ == 0)) {
            // A number or formula result stands in v, an inline string in t. value_ is not cleared
            // here, so the several t elements of a formatted inline string add up. valueGiven_
            // records that the element was there even if it was empty, which Place_cell needs for
            // formulas.
            inValue_ = true;
            valueGiven_ = true;
        }
    }

    void End(XmlPart& part, std::string_view element) override {
        if (afterData_) {
            // The call of Next that finds no more rows is the one that parses up to here, and so
            // the one that sees the sheet's filter.
            if (element == "worksheet") part.Finish();
            return;
        }
        if (!inSheetData_) return;
        if (element == "sheetData") {
            // What follows the rows is small, and says whether a filter is on.
            afterData_ = true;
        } else if (element == "row") {
            End_row(part);
        } else if (!inCell_) {
            return;
        } else if (element == "c") {
            Place_cell(part);
            // The next cell lands one to the right unless it carries a reference of its own.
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
        // value_ stops growing at Kept bytes, and the inner min keeps the subtraction from
        // wrapping. The one byte over the limit is what makes Place_cell find the text longer than
        // the room and mark the row as too long.
        value_.append(text.substr(0, Kept - std::min(value_.size(), Kept)));
    }

  private:
    void Start_row(XmlPart& part, const char* number) {
        if (inRow_) {
            part.Fail("row " + std::to_string(row_) + " holds another row");
            return;
        }
        // A row without a number follows the last one: after row 4 it is row 5. A numbered row may
        // leave a gap, and no records are made for the rows in between, so record numbers must be
        // taken from Line and not counted.
        std::uint64_t row = row_ + 1;
        if (number != nullptr) {
            const auto value = Whole_number(number, SheetMaxRows);
            if (!value || *value == 0) {
                part.Fail("after row " + std::to_string(row_) + ", a row numbered " +
                          Quoted(number));
                return;
            }
            row = *value;
        }
        if (row > SheetMaxRows) {
            part.Fail("row " + (number != nullptr ? Quoted(number) : std::to_string(row)) +
                      " is past the last row of a sheet, " + std::to_string(SheetMaxRows));
            return;
        }
        // Everything kept per row is reset only after the number has been accepted. Moving edge_
        // gives the row its own XML budget in Taken.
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

    // Works out the cell's column, type and style before its value arrives. inCell_ is set last,
    // so after a Fail the contents of the cell are ignored.
    void Start_cell(XmlPart& part, const char* reference, const char* type, const char* style) {
        if (reference != nullptr) {
            // Letters for the column, digits for the row, as in "AB12".
            const std::string_view text(reference);
            std::size_t letters = 0;
            std::uint64_t column = 0;
            while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') {
                // As in "AB12": A makes 1, B makes 1 * 26 + 2 = 28, and column_ becomes 27 counted
                // from 0. The cap keeps many letters from overflowing and is still caught as past
                // the last column.
                column = std::min<std::uint64_t>(
                    column * 26 + static_cast<std::uint64_t>(text[letters] - 'A' + 1),
                    SheetMaxColumns + 1);
                ++letters;
            }
            const auto row = Whole_number(text.substr(letters), SheetMaxRows);
            if (letters == 0 || !row || *row == 0) {
                part.Fail("row " + std::to_string(row_) + " has a cell named " + Quoted(reference) +
                          ", which names no cell of a sheet");
                return;
            }
            if (column > SheetMaxColumns) {
                part.Fail("cell " + Quoted(reference) + " is past the last column of a sheet, " +
                          Last_column());
                return;
            }
            if (*row > SheetMaxRows) {
                part.Fail("cell " + Quoted(reference) + " is past the last row of a sheet, " +
                          std::to_string(SheetMaxRows));
                return;
            }
            // Only the column is taken from the reference; the cell goes into the row being read.
            // Cells may therefore come in any order, and a later value for the same column
            // replaces the earlier one.
            column_ = column - 1;
        } else if (column_ >= SheetMaxColumns) {
            part.Fail("row " + std::to_string(row_) +
                      " holds cells past the last column of a sheet, " + Last_column());
            return;
        }
        // The format makes number the default type. "str" is the text result of a formula and
        // "inlineStr" a string kept in the cell itself; both hold their text directly, unlike "s",
        // which holds an index into the shared strings.
        const std::string_view kind = type != nullptr ? type : "n";
        type_ = kind == "n"                            ? CellType::Number
                : kind == "s"                          ? CellType::Shared
                : kind == "b"                          ? CellType::Boolean
                : kind == "str" || kind == "inlineStr" ? CellType::Text
                                                       : CellType::Other;
        // A style that names no format shows the number as stored.
        const auto index = style != nullptr ? Whole_number(style, CellStyles::MaxStyles) : 0;
        // A cell without a style attribute has style 0, the first cell format.
        show_ = index ? styles_.Show(*index) : NumberShow{};
        style_ = index.value_or(0);
        value_.clear();
        inCell_ = true;
        inValue_ = false;
        valueGiven_ = false;
        formula_ = false;
        phonetic_ = 0;
    }

    void Place_cell(XmlPart& part) {
        // A formula's value is what the program that saved the file worked out; files written
        // by libraries that compute nothing hold the formula alone, and reading the cell as
        // empty would lose a score without a word.
        if (formula_ && (!valueGiven_ || (value_.empty() && type_ != CellType::Text))) {
            part.Fail("sheet " + Quoted(sheetName_) + " cell " + Cell_name(column_, row_) +
                      " holds a formula without a saved value; open and save the file in a "
                      "spreadsheet program, or save it as CSV");
            return;
        }
        // text views value_, shown or the shared strings, so shown is declared out here to live
        // until the field has been assigned.
        std::string_view text = value_;
        std::string shown;
        if (type_ == CellType::Number && !value_.empty()) {
            shown = Shown_number(value_, show_, styles_.Date1904());
            text = shown;
        } else if (type_ == CellType::Shared) {
            // An index that is no number, or names no string, leaves the cell empty.
            const auto index = Whole_number(value_, XlsxSheetReader::MaxSharedStrings);
            text = index ? shared_.At(*index) : std::string_view();
        } else if (type_ == CellType::Boolean && !value_.empty()) {
            text = value_ == "1" ? "TRUE" : "FALSE";
        }
        // Returning before the resize leaves Fields empty for a row that holds only formatted
        // cells, and End_row then reports it as blank.
        if (text.empty()) return;  // a sheet's empty cell: nothing to place
        // Totals are left out cell by cell, so a row with nothing else in it comes out blank.
        if (In_totals_row()) return;
        // As for a CSV record, a row too wide or too long is kept in part and reported.
        if (column_ >= CsvReader::MaxRecordFields) {
            // Only the first such cell is named in the row's error.
            if (valueBeyond_.empty()) valueBeyond_ = Cell_name(column_, row_);
            return;
        }
        std::vector<std::string>& fields = record_->Fields;
        // Cells the sheet leaves out become empty fields: a first value in column 3 makes four
        // fields, the first three of them empty.
        if (fields.size() <= column_) fields.resize(static_cast<std::size_t>(column_) + 1);
        // kept_ grows by no more than the room left, so it stays within MaxRecordBytes and this
        // cannot wrap.
        const std::size_t room = CsvReader::MaxRecordBytes - kept_;
        if (text.size() > room) {
            tooLong_ = true;
            text = text.substr(0, room);
        }
        fields[static_cast<std::size_t>(column_)].assign(text);
        kept_ += text.size();
        // Where a number's format is not plain, the record also gets the cell's name, the stored
        // value, the value as displayed and the name of the format, so that messages can show how
        // the two differ.
        if (type_ == CellType::Number && !show_.Plain) {
            record_->Formatted.push_back(FormattedCell{
                static_cast<std::size_t>(column_), Cell_name(column_, row_), Message_text(value_),
                Message_text(show_.Shown != NumberShow::General ? text
                                                                : Shown_formatted(value_, show_)),
                Message_text(styles_.Format_name(style_))});
        }
    }

    // Whether the cell is in a table's totals row: a row of sums and averages, no person's.
    bool In_totals_row() const {
        for (const TablePart& table : tables_) {
            // With last row 6 and one totals row, row 6 passes (6 + 1 > 6) and row 5 does not (5 +
            // 1 = 6). Adding instead of subtracting avoids wrapping below zero. The column test
            // keeps cells that stand beside the table in the same row.
            if (table.LastRow != 0 && table.TotalsRows > 0 && row_ <= table.LastRow &&
                row_ + table.TotalsRows > table.LastRow && column_ >= table.FirstColumn &&
                column_ <= table.LastColumn) {
                return true;
            }
        }
        return false;
    }

    void End_row(XmlPart& part) {
        if (!inRow_) return;
        inRow_ = false;
        edge_ = bytes_;
        std::vector<std::string>& fields = record_->Fields;
        record_->Blank = fields.empty();
        // Hidden rows without a value do not count, since leaving them in or out changes nothing.
        if (rowHidden_ && !record_->Blank) ++hiddenRows_;
        // A sheet leaves out empty cells; rows are made as wide as the header so that they read
        // as the same row written to CSV would.
        if (!record_->Blank) {
            // The first row with a value sets the width. If the header has 5 fields, a row with 3
            // is filled up to 5, while a row with 7 keeps its 7.
            if (width_ == 0) width_ = fields.size();
            if (fields.size() < width_) fields.resize(width_);
        }
        // A row with an error is still handed on, with the part that was kept. When both limits
        // were passed, the value beyond the last column is the one reported.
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
    const CellStyles& styles_;
    const std::string sheetName_;
    const std::vector<TablePart> tables_;
    CsvRecord* record_ = nullptr;  // the record being read into, during Next
    bool afterData_ = false;       // past the rows
    bool rowHidden_ = false;
    std::uint64_t hiddenRows_ = 0;
    bool filtered_ = false;
    std::uint64_t style_ = 0;
    bool ready_ = false;
    bool inSheetData_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    bool inValue_ = false;
    bool valueGiven_ = false;  // the cell has a v (or t) element
    bool formula_ = false;
    NumberShow show_;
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

}  // namespace

namespace detail {

class XlsxSheetStream {
  public:
    // Leaves a sheet open, ready for Next, or throws; the other methods rely on that when they use
    // rows_ and sheet_ without a check. The order is fixed by what each step needs: the index
    // gives the sheets and the date system, the relationships turn sheets into zip members, and
    // strings and styles must be complete before a header can be read.
    XlsxSheetStream(const std::string& path, const std::string& shownName,
                    const SheetChoice& choice)
        : zip_(Open_zip(path, shownName)) {
        // Checked first, so that another kind of zip file gets a message saying what it is instead
        // of one about a part it lacks.
        if (const ZipKind kind = Zip_kind_of(zip_); kind != ZipKind::Xlsx) {
            throw InputError(kind == ZipKind::Ods
                                 ? "cannot read " + shownName +
                                       ": it is an OpenDocument spreadsheet (.ods), not an xlsx "
                                       "workbook"
                                 : Zip_kind_message(kind, shownName));
        }
        SheetIndex index;
        {
            XmlPart part(zip_, "xl/workbook.xml", index, MaxIndexPartBytes);
            Parse_all(part);
        }
        if (index.Sheets().empty()) throw InputError("the workbook has no sheet");
        Relations relations;
        {
            XmlPart part(zip_, "xl/_rels/workbook.xml.rels", relations, MaxIndexPartBytes);
            Parse_all(part);
        }
        shared_.Read(zip_);
        styles_.Read(zip_, index.Date1904());
        std::vector<std::string> names;
        for (const SheetIndex::Sheet& sheet : index.Sheets()) names.push_back(sheet.Name);
        // Called only for a sheet about to be opened, so a broken entry for a sheet that is not
        // tried does no harm.
        const auto member = [&](std::size_t i) {
            std::string found = relations.Member(index.Sheets()[i].Relation);
            if (found.empty()) {
                throw InputError("the workbook's sheet " + Quoted(names[i]) + " cannot be found");
            }
            return found;
        };
        // A sheet asked for by name is opened even if it is hidden, and hidden_ then stays empty.
        if (!choice.Wanted.empty()) {
            const std::optional<std::size_t> wanted = Wanted_sheet(names, choice.Wanted);
            if (!wanted) throw SheetChoiceError(shownName, choice.Wanted, names);
            Open_sheet(member(*wanted), names[*wanted]);
        } else {
            // A hidden sheet holds what its maker keeps out of view (lookups, an old copy): it is
            // read only when named.
            for (const SheetIndex::Sheet& sheet : index.Sheets()) {
                if (sheet.Hidden) hidden_.push_back(sheet.Name);
            }
            bool found = false;
            // Visible sheets are tried in workbook order. Without Holds_scores the first one is
            // taken unread; with it, each header is read and tested, and Open_sheet clears the
            // state of the sheet turned down. The header of the accepted sheet stays pending, so
            // Next still returns it.
            for (std::size_t i = 0; i < names.size() && !found; ++i) {
                if (index.Sheets()[i].Hidden) continue;
                Open_sheet(member(i), names[i]);
                found = !choice.Holds_scores || (Read_header() && choice.Holds_scores(header_));
            }
            if (!found) throw SheetChoiceError(shownName, {}, names, hidden_);
        }
        std::error_code error;
        const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
        // If the size cannot be had, it counts as 0 and Bytes_read returns 0 throughout; reading
        // goes on all the same.
        size_ = error ? 0 : static_cast<std::uint64_t>(fileSize);
    }

    const std::string& Sheet_name() const { return sheetName_; }
    const std::vector<std::string>& Hidden_sheets() const { return hidden_; }
    const std::vector<SheetSource::TotalsRow>& Totals_rows() const { return totals_; }
    std::uint64_t Hidden_rows() const { return rows_->Hidden_rows(); }
    // A filter may belong to an Excel table, known from the start, or to the sheet itself, known
    // only after the last row has been read.
    bool Filtered() const { return tableFiltered_ || rows_->Filtered(); }

    bool Next(CsvRecord& record) {
        if (ended_) return false;
        // The header is read here only if choosing the sheet did not already need it. Blank rows
        // above it are skipped, while those below it are returned with Blank set.
        if (!headerRead_ && !Read_header()) return false;
        if (headerPending_) {
            headerPending_ = false;
            record = headerRecord_;
            return true;
        }
        if (rows_->Next(*sheet_, record)) return true;
        ended_ = true;
        return false;
    }

    std::uint64_t Bytes_read() const {
        if (ended_) return size_;
        const std::uint64_t parsed = sheet_->Bytes();
        // Progress is measured in inflated XML but reported as a share of the file's size: with a
        // file of 1000 bytes, 8000 declared and 2000 parsed, the result is 250. A declared size of
        // 0, or one already reached, gives the whole size, so the result does not exceed it.
        if (declared_ == 0 || parsed >= declared_) return size_;
        return static_cast<std::uint64_t>(static_cast<double>(size_) *
                                          (static_cast<double>(parsed) / declared_));
    }

  private:
    // The Excel tables of the sheet in member, from its relationships.
    std::vector<TablePart> Tables_of(const std::string& member) const {
        // The format keeps a part's relationships in a _rels folder beside it: for
        // xl/worksheets/sheet1.xml that is xl/worksheets/_rels/sheet1.xml.rels. A sheet without
        // that member has no tables.
        const std::size_t slash = member.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : member.substr(0, slash + 1);
        const std::string links = folder + "_rels/" + member.substr(folder.size()) + ".rels";
        std::vector<TablePart> tables;
        if (!zip_.Has(links)) return tables;
        Relations relations;
        {
            XmlPart part(zip_, links, relations, MaxIndexPartBytes);
            Parse_all(part);
        }
        for (const std::string& target : relations.Tables()) {
            const std::string table = Resolved_target(folder, target);
            // A link to a table that is not in the zip is passed over, and the sheet can still be
            // read.
            if (!zip_.Has(table)) continue;
            TablePart read;
            XmlPart part(zip_, table, read, MaxIndexPartBytes);
            Parse_all(part);
            tables.push_back(std::move(read));
        }
        return tables;
    }

    void Open_sheet(const std::string& member, const std::string& name) {
        // The old parser goes first, because it refers to the SheetRows object that is replaced
        // below. This may run several times while a sheet is being chosen, so whatever belongs to
        // one sheet is set afresh here.
        sheet_.reset();
        sheetName_ = name;
        std::vector<TablePart> tables = Tables_of(member);
        totals_.clear();
        tableFiltered_ = false;
        for (const TablePart& table : tables) {
            tableFiltered_ = tableFiltered_ || table.Filtered;
            if (table.LastRow == 0) continue;
            for (std::uint64_t i = 0; i < table.TotalsRows && i < table.LastRow; ++i) {
                // A table that ends at row 6 with two totals rows lists rows 5 and 6 (6 - 2 + 1 +
                // i).
                totals_.push_back({table.Name, table.LastRow - table.TotalsRows + 1 + i});
            }
        }
        // The tables are moved away here, so the loop that lists their totals rows has to come
        // before.
        rows_ = std::make_unique<SheetRows>(shared_, styles_, name, std::move(tables));
        declared_ = zip_.Declared_size(member);
        sheet_ = std::make_unique<XmlPart>(zip_, member, *rows_, 0);
        headerRead_ = false;
        headerPending_ = false;
        ended_ = false;
    }

    // Reads the sheet's first row that holds a value, kept for Next; false when there is none.
    bool Read_header() {
        headerRead_ = true;
        while (rows_->Next(*sheet_, headerRecord_)) {
            if (headerRecord_.Blank) continue;
            // A copy for Holds_scores to judge; headerRecord_ itself is what Next returns.
            header_ = headerRecord_.Fields;
            headerPending_ = true;
            return true;
        }
        ended_ = true;
        return false;
    }

    // Members are destroyed from the last to the first: sheet_ goes before the rows_ it refers to,
    // and rows_ before the strings and styles it refers to. Keep this order of declaration.
    ZipArchive zip_;
    SharedStrings shared_;
    CellStyles styles_;
    std::string sheetName_;
    std::vector<std::string> hidden_;
    std::vector<SheetSource::TotalsRow> totals_;
    bool tableFiltered_ = false;
    std::unique_ptr<SheetRows> rows_;
    std::unique_ptr<XmlPart> sheet_;
    CsvRecord headerRecord_;
    std::vector<std::string> header_;
    bool headerRead_ = false;
    bool headerPending_ = false;
    std::uint64_t declared_ = 0;
    std::uint64_t size_ = 0;
    bool ended_ = false;
};

}  // namespace detail

XlsxSheetReader::XlsxSheetReader(const std::string& path, const SheetChoice& choice,
                                 const std::string& shownName)
    : stream_(std::make_unique<detail::XlsxSheetStream>(path, shownName.empty() ? path : shownName,
                                                        choice)) {}

// Defined here, where XlsxSheetStream is a complete type, as deleting it through the unique_ptr
// requires.
XlsxSheetReader::~XlsxSheetReader() = default;

bool XlsxSheetReader::Next(CsvRecord& record) { return stream_->Next(record); }

std::uint64_t XlsxSheetReader::Bytes_read() const { return stream_->Bytes_read(); }

const std::string& XlsxSheetReader::Sheet_name() const { return stream_->Sheet_name(); }

const std::vector<std::string>& XlsxSheetReader::Hidden_sheets() const {
    return stream_->Hidden_sheets();
}

const std::vector<SheetSource::TotalsRow>& XlsxSheetReader::Totals_rows() const {
    return stream_->Totals_rows();
}

std::uint64_t XlsxSheetReader::Hidden_rows() const { return stream_->Hidden_rows(); }

bool XlsxSheetReader::Filtered() const { return stream_->Filtered(); }

}  // namespace norav

#else

namespace norav {

namespace detail {
// Empty, but it gives the unique_ptr in the reader a complete type to delete in a build without
// workbook support.
class XlsxSheetStream {};
}  // namespace detail

XlsxSheetReader::XlsxSheetReader(const std::string&, const SheetChoice&, const std::string&) {
    // No object comes into being in this build, so the methods below exist only to let callers
    // link.
    throw std::runtime_error(std::string(NoWorkbookReader));
}
XlsxSheetReader::~XlsxSheetReader() = default;
bool XlsxSheetReader::Next(CsvRecord&) { return false; }
std::uint64_t XlsxSheetReader::Bytes_read() const { return 0; }
const std::string& XlsxSheetReader::Sheet_name() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    return none;
}
const std::vector<std::string>& XlsxSheetReader::Hidden_sheets() const {
    static const std::vector<std::string> none;
    return none;
}
const std::vector<SheetSource::TotalsRow>& XlsxSheetReader::Totals_rows() const {
    static const std::vector<TotalsRow> none;
    return none;
}
std::uint64_t XlsxSheetReader::Hidden_rows() const { return 0; }
bool XlsxSheetReader::Filtered() const { return false; }

}  // namespace norav

#endif
