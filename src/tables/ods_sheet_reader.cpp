/*
 * Reads the rows of one table of an OpenDocument spreadsheet as records, parsing content.xml as a
 * stream. OdsSheetStream opens the archive, settles which table is meant and pulls rows; TableRows
 * receives the XML events and builds a row cell by cell, pausing the parser when one is ready. A
 * table asked for takes a first pass over the names, otherwise tables are probed in order by their
 * first row that holds anything. Repeated rows are stored once and handed out as copies. Without
 * NORAV_HAVE_XLSX the reader's constructor throws.
 */
#include "tables/ods_sheet_reader.hpp"

#include <stdexcept>

#ifdef NORAV_HAVE_XLSX

#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/csv_reader.hpp"
#include "tables/sheet_values.hpp"
#include "tables/zip_xml.hpp"

namespace norav {

namespace {

using namespace detail;

// Bounds the lists of table names and of hiding styles, which would otherwise grow with the
// document.
constexpr std::size_t MaxTables = 10000;
const std::string Content = "content.xml";

// An attribute by its qualified name: the value attributes of office and of calcext share a
// local name, and every writer uses the prefixes the format's own documents use.
const char* Qualified(const char** attributes, std::string_view name) {
    // The array alternates names and values up to a null pointer, hence the step of two.
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
        if (name == attributes[i]) return attributes[i + 1];
    }
    return nullptr;
}

// The names of the spreadsheet's tables, in order (tables inside cells left out).
class TableNames final : public XmlHandler {
  public:
    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        if (element != "table") return;
        // The depth is raised before the test, so a table nested in a cell is counted for End to
        // undo but adds no name. Positions in Names() must agree with those TableRows counts, as
        // Wanted_sheet's result is used there.
        if (depth_++ > 0) return;
        if (names_.size() >= MaxTables) {
            part.Fail(part.Name() + " in the workbook holds more than " +
                      std::to_string(MaxTables) + " tables");
            return;
        }
        const char* const name = Qualified(attributes, "table:name");
        // A table without a name keeps its place with an empty one, so that later positions do not
        // shift.
        names_.emplace_back(name != nullptr ? name : "");
    }
    void End(XmlPart&, std::string_view element) override {
        if (element == "table") --depth_;
    }
    void Text(XmlPart&, std::string_view) override {}

    const std::vector<std::string>& Names() const { return names_; }

  private:
    std::vector<std::string> names_;
    int depth_ = 0;
};

// Whether text is a whole number written with leading zeros ("007", "-012") whose digits,
// without them, are value's.
bool Padded_form_of(std::string_view text, std::string_view value) {
    // For "007" and "7" the zeros are dropped and the rest compares equal, so the result is true;
    // "-012" and "-12" likewise. "07.5" fails because of its point.
    if (text.starts_with('-') != value.starts_with('-')) return false;
    if (text.starts_with('-')) {
        text.remove_prefix(1);
        value.remove_prefix(1);
    }
    // A lone "0" is not padded, so at least two characters are needed.
    if (text.size() < 2 || text.front() != '0') return false;
    if (text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const std::size_t digits = text.find_first_not_of('0');
    // Text made of zeros alone has no significant digit left, so "000" stands for "0".
    const std::string_view significant =
        digits == std::string_view::npos ? std::string_view("0") : text.substr(digits);
    return significant == value;
}

// The tables' rows: those of the table chosen, one at a time into the record asked for.
class TableRows final : public XmlHandler {
  public:
    // wanted: the table's position; nullopt to take the first whose header passes holdsScores.
    TableRows(std::optional<std::size_t> wanted, const SheetChoice& choice)
        : wanted_(wanted), holdsScores_(choice.Holds_scores) {}

    // Reads the chosen table's next row into record; false at its end.
    bool Next(XmlPart& part, CsvRecord& record) {
        // record_ is valid only during this call. The parser callbacks reach the caller's record
        // through it, so rows must be parsed from here and nowhere else.
        record_ = &record;
        ready_ = false;
        // Copies of a repeated row are handed out before any more XML is parsed, which keeps the
        // rows in order.
        if (copies_ > 0) {
            Deliver_copy();
        } else {
            // Rows that are empty or belong to tables passed over leave ready_ false, so the
            // parsing goes on until End_row delivers one or the input ends.
            while (!ready_ && part.Parse()) {
            }
        }
        record_ = nullptr;
        return ready_;
    }

    // Stays true after the chosen table has ended, since End_table leaves the mode at Deliver. A
    // table asked for is chosen even when it has no rows.
    bool Chosen() const { return mode_ == Mode::Deliver; }
    const std::string& Table_name() const { return tableName_; }
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<std::string>& Hidden() const { return hidden_; }
    std::uint64_t Hidden_rows() const { return hiddenRows_; }
    bool Filtered() const { return filtered_; }

    // Limits the XML between two row boundaries, so that a huge cell or endless filler inside a
    // table gets an answer. The byte count is stored in every mode because Start_table takes its
    // starting edge from it; tables being skipped have no such limit.
    void Taken(std::uint64_t bytes) override {
        bytes_ = bytes;
        if (mode_ != Mode::Deliver && mode_ != Mode::Probe) return;
        if (bytes - edge_ <= CsvReader::MaxRawRecordBytes) return;
        const std::string within = " within " + Mib(CsvReader::MaxRawRecordBytes) + " of XML";
        if (inRow_) throw InputError("row " + std::to_string(row_ + 1) + " does not end" + within);
        throw InputError("no row follows row " + std::to_string(row_) + within);
    }

    void Start(XmlPart& part, std::string_view element, const char** attributes) override {
        if (element == "table") {
            // Nested tables only change the depth. The handlers below work at depth 1, so the rows
            // of a table inside a cell are not mistaken for rows of the sheet.
            if (tableDepth_++ == 0) {
                const char* const style = Qualified(attributes, "table:style-name");
                Start_table(part, Qualified(attributes, "table:name"),
                            style != nullptr && hiddenStyles_.contains(style));
            }
            return;
        }
        if (tableDepth_ == 0) {
            Start_style(element, attributes);
            return;
        }
        if (tableDepth_ != 1 || mode_ == Mode::Skip || mode_ == Mode::Outside) return;
        if (inCell_) {
            // The parent of a row is not looked at, so rows inside header or group elements are
            // read like the others.
            Start_in_cell(element, attributes);
        } else if (element == "table-row") {
            Start_row(part, Qualified(attributes, "table:number-rows-repeated"),
                      Qualified(attributes, "table:visibility"));
        } else if (inRow_ && (element == "table-cell" || element == "covered-table-cell")) {
            // Covered cells, those hidden under a merged one, are read too: leaving them out would
            // shift the later cells to the left.
            Start_cell(part, attributes);
        }
    }

    void End(XmlPart& part, std::string_view element) override {
        if (element == "table") {
            if (--tableDepth_ == 0) End_table(part);
            return;
        }
        if (tableDepth_ != 1 || mode_ == Mode::Skip || mode_ == Mode::Outside) return;
        if (inCell_) {
            // Either cell element closes the cell; any other end inside it goes to End_in_cell to
            // keep the depths right.
            if (element == "table-cell" || element == "covered-table-cell") {
                End_cell(part);
            } else {
                End_in_cell(element);
            }
        } else if (element == "table-row" && inRow_) {
            End_row(part);
        }
    }

    void Text(XmlPart&, std::string_view text) override {
        // Takes text inside a paragraph of the cell. White space between elements and the words of
        // an annotation are thus left out.
        if (!inCell_ || annotation_ > 0 || paragraph_ == 0) return;
        Append_text(text);
    }

  private:
    // Outside is between tables, Probe is a table whose first filled row has yet to be judged,
    // Deliver is the chosen table, and Skip passes over the rest of a table. Probe turns into
    // Deliver or Skip in End_row.
    enum class Mode { Outside, Probe, Deliver, Skip };

    // The table styles that hide their tables (the automatic styles come before the tables).
    void Start_style(std::string_view element, const char** attributes) {
        if (element == "style") {
            const char* const name = Qualified(attributes, "style:name");
            const char* const family = Qualified(attributes, "style:family");
            // A style of another family clears the name, so that its properties cannot mark a
            // table style as hiding.
            styleName_ = name != nullptr && family != nullptr && std::string_view(family) == "table"
                             ? name
                             : "";
        } else if (element == "table-properties" && !styleName_.empty()) {
            const char* const display = Qualified(attributes, "table:display");
            if (display != nullptr && std::string_view(display) == "false" &&
                hiddenStyles_.size() < MaxTables) {
                hiddenStyles_.insert(styleName_);
            }
        }
    }

    void Start_table(XmlPart& part, const char* name, bool hidden) {
        if (names_.size() >= MaxTables) {
            part.Fail(part.Name() + " in the workbook holds more than " +
                      std::to_string(MaxTables) + " tables");
            return;
        }
        names_.emplace_back(name != nullptr ? name : "");
        // The position counts hidden tables as well, in step with the names gathered by
        // TableNames.
        const std::size_t index = names_.size() - 1;
        if (wanted_) {
            // A table asked for is delivered even if its style hides it, as this test comes before
            // the one for hidden.
            mode_ = index == *wanted_ ? Mode::Deliver : Mode::Skip;
        } else if (hidden) {
            // Read only when named, as a hidden sheet of an xlsx workbook.
            hidden_.push_back(names_.back());
            mode_ = Mode::Skip;
        } else {
            mode_ = Mode::Probe;
        }
        if (mode_ != Mode::Skip) tableName_ = names_.back();
        // Row numbers and the header's width start afresh for each table, and the edge moves up so
        // that the XML of earlier tables does not count against this one.
        row_ = 0;
        width_ = 0;
        edge_ = bytes_;
    }

    void End_table(XmlPart& part) {
        if (mode_ == Mode::Deliver) {
            // The tables after the chosen one are not needed. The mode is left as it is because
            // Chosen depends on it.
            part.Finish();
            return;
        }
        mode_ = Mode::Outside;
    }

    void Start_row(XmlPart& part, const char* repeated, const char* visibility) {
        const std::string_view shown = visibility != nullptr ? visibility : "visible";
        // A missing attribute means visible. A filtered row counts as hidden too, and is
        // remembered apart for Filtered().
        rowHidden_ = shown != "visible";
        rowFiltered_ = shown == "filter";
        std::uint64_t count = 1;
        if (repeated != nullptr) {
            const auto value = Whole_number(repeated, SheetMaxRows);
            // A count of zero is refused, as is text that Whole_number does not accept within the
            // sheet's rows. With row_ at 10, a count of 3 makes this element rows 11 to 13.
            if (!value || *value == 0) {
                part.Fail("after row " + std::to_string(row_) + ", a row repeated " +
                          Quoted(repeated) + " times");
                return;
            }
            count = *value;
        }
        // row_ itself moves only at the end of the row, which is why messages before then use row_
        // + 1.
        rowRepeat_ = count;
        inRow_ = true;
        column_ = 0;
        kept_ = 0;
        tooLong_ = false;
        valueBeyond_.clear();
        fields_.clear();
        formatted_.clear();
        edge_ = bytes_;
    }

    void Start_cell(XmlPart& part, const char** attributes) {
        const char* const repeated = Qualified(attributes, "table:number-columns-repeated");
        // A missing count means one cell. Like a row's count it must not be zero, since End_cell
        // moves the column by it.
        cellRepeat_ = 1;
        if (repeated != nullptr) {
            const auto value = Whole_number(repeated, SheetMaxColumns);
            if (!value || *value == 0) {
                part.Fail("row " + std::to_string(row_ + 1) + " has a cell repeated " +
                          Quoted(repeated) + " times");
                return;
            }
            cellRepeat_ = *value;
        }
        const auto text = [&](std::string_view name) {
            const char* const value = Qualified(attributes, name);
            return value != nullptr ? std::string(value) : std::string();
        };
        const char* const type = Qualified(attributes, "office:value-type");
        typeGiven_ = type != nullptr;
        type_ = typeGiven_ ? type : "";
        // LibreOffice marks an error result in a value type of its own; the cell shows it.
        if (text("calcext:value-type") == "error") type_ = "error";
        // Noted now and judged in End_cell, where a formula without a value type is refused.
        formula_ = Qualified(attributes, "table:formula") != nullptr;
        // The attribute that holds the value depends on the type. Numbers, percentages and
        // currencies, as well as error or untyped cells, look for office:value, which may be
        // absent and then leaves value_ empty.
        if (type_ == "date") {
            value_ = text("office:date-value");
        } else if (type_ == "time") {
            value_ = text("office:time-value");
        } else if (type_ == "boolean") {
            value_ = text("office:boolean-value");
        } else if (type_ == "string") {
            value_ = text("office:string-value");
        } else {
            value_ = text("office:value");
        }
        shown_.clear();
        paragraphs_ = 0;
        paragraph_ = 0;
        annotation_ = 0;
        inCell_ = true;
    }

    void Start_in_cell(std::string_view element, const char** attributes) {
        // Tested first, so that paragraphs of a comment attached to the cell are not counted as
        // paragraphs of the cell.
        if (element == "annotation") {
            ++annotation_;
        } else if (annotation_ > 0) {
            return;
        } else if (element == "p" || element == "h") {
            // A line break goes between outermost paragraphs and not before the first: "a" and "b"
            // give a, a break and b. The second counter moves only when the first was zero, so
            // nested paragraphs add no break.
            if (paragraph_++ == 0 && paragraphs_++ > 0) Append_text("\n");
        } else if (paragraph_ > 0 && element == "s") {
            const char* const count = Qualified(attributes, "text:c");
            // A space element stands for a run of spaces: a count of 3 gives three, no count gives
            // one, and a count that is not accepted falls back to one.
            const auto spaces = count != nullptr ? Whole_number(count, 1000) : std::uint64_t{1};
            Append_text(std::string(static_cast<std::size_t>(spaces.value_or(1)), ' '));
        } else if (paragraph_ > 0 && element == "tab") {
            Append_text("\t");
        } else if (paragraph_ > 0 && element == "line-break") {
            Append_text("\n");
        }
    }

    void End_in_cell(std::string_view element) {
        if (element == "annotation") {
            --annotation_;
        } else if (annotation_ == 0 && (element == "p" || element == "h") && paragraph_ > 0) {
            --paragraph_;
        }
    }

    void Append_text(std::string_view text) {
        // A cell longer than a row may hold is cut when placed; a byte more marks it.
        constexpr std::size_t Kept = CsvReader::MaxRecordBytes + 1;
        // The inner min keeps the subtraction from wrapping below zero. Once the text has reached
        // its limit, later pieces add nothing, so a giant cell cannot fill memory.
        shown_.append(text.substr(0, Kept - std::min(shown_.size(), Kept)));
    }

    // The cell's text as the sheet shows it.
    std::string Cell_text() const {
        if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
            // The saved value is preferred to the display, which may be rounded: 12.3456 shown as
            // 12.35 is formed from 12.3456. Zero-padded whole numbers are the exception, so that
            // an identifier shown as 007 does not become 7.
            return value_.empty() || Padded_form_of(shown_, value_) ? shown_
                                                                    : Shortest_number_text(value_);
        }
        if (type_ == "date") return value_.empty() ? shown_ : Shown_date_value(value_);
        if (type_ == "time") {
            // An empty result means the duration could not be put as a clock time, and the
            // displayed text is used.
            const std::string clock = Shown_duration(value_);
            return clock.empty() ? shown_ : clock;
        }
        if (type_ == "boolean") {
            // The saved value gives the same word whatever language the sheet displays it in.
            if (value_ == "true") return "TRUE";
            if (value_ == "false") return "FALSE";
            return shown_;
        }
        // Paragraphs win even when they are empty; the attribute serves a cell that has none.
        if (type_ == "string") return paragraphs_ > 0 ? shown_ : value_;
        return shown_;
    }

    void End_cell(XmlPart& part) {
        inCell_ = false;
        // Without a value type there is no saved result to read, and taking the cell as empty
        // would silently lose a number.
        if (formula_ && !typeGiven_) {
            part.Fail("sheet " + Quoted(tableName_) + " cell " + Cell_name(column_, row_ + 1) +
                      " holds a formula without a saved value; open and save the file in a "
                      "spreadsheet program, or save it as CSV");
            return;
        }
        const std::string text = Cell_text();
        if (text.empty()) {
            // Empty cells move the column without storing anything, so a row made of them alone
            // leaves fields_ empty. The cap lets filler reach past the last column without an
            // error, which the check below would raise for a cell with text.
            column_ = std::min<std::uint64_t>(column_ + cellRepeat_, SheetMaxColumns);
            return;
        }
        if (column_ + cellRepeat_ > SheetMaxColumns) {
            part.Fail("row " + std::to_string(row_ + 1) +
                      " holds cells past the last column of a sheet, " + Last_column());
            return;
        }
        for (std::uint64_t i = 0; i < cellRepeat_; ++i, ++column_) {
            // As for a CSV record, a row too wide or too long is kept in part and reported.
            if (column_ >= CsvReader::MaxRecordFields) {
                if (valueBeyond_.empty()) valueBeyond_ = Cell_name(column_, row_ + 1);
                // Adds the copies not yet placed, as break skips the loop's own step. A cell
                // repeated 5 times from column 4094 stores two, stops with i at 2 and column_ at
                // 4096, and ends at 4099.
                column_ += cellRepeat_ - i;
                break;
            }
            // Growing to the column fills any empty cells passed over before it with empty
            // strings.
            if (fields_.size() <= column_) fields_.resize(static_cast<std::size_t>(column_) + 1);
            // kept_ cannot exceed the limit, since what is added is cut to this room, so the
            // subtraction does not wrap.
            const std::size_t room = CsvReader::MaxRecordBytes - kept_;
            std::string_view kept = text;
            if (kept.size() > room) {
                tooLong_ = true;
                kept = kept.substr(0, room);
            }
            fields_[static_cast<std::size_t>(column_)].assign(kept);
            kept_ += kept.size();
            if (!Plain_value_type()) {
                // The cell's name is left empty here because it depends on the row number, which
                // differs for each copy; Deliver_copy fills it in.
                formatted_.push_back(FormattedCell{static_cast<std::size_t>(column_),
                                                   {},
                                                   Message_text(value_),
                                                   Message_text(shown_),
                                                   "a " + type_ + " value"});
            }
        }
    }

    // Whether the cell holds a plain number, or no number: a percentage, a currency, a date or
    // a time is shown otherwise than as its digits.
    bool Plain_value_type() const {
        return type_ != "percentage" && type_ != "currency" && type_ != "date" && type_ != "time";
    }

    void End_row(XmlPart& part) {
        inRow_ = false;
        edge_ = bytes_;
        const std::uint64_t first = row_ + 1;
        // Returns without pausing the parser, so Next goes on to the following row. An empty row
        // is not taken for the header either, and a table being probed stays so.
        if (fields_.empty()) {
            // Empty rows are passed over, however often repeated, up to the grid's end.
            row_ = std::min<std::uint64_t>(row_ + rowRepeat_, SheetMaxRows);
            return;
        }
        // Empty filler may run past the grid, but a row with values may not, because its copies
        // would have no row number.
        if (row_ + rowRepeat_ > SheetMaxRows) {
            part.Fail("row " + std::to_string(first) + ", repeated " + std::to_string(rowRepeat_) +
                      " times, runs past the last row of a sheet, " + std::to_string(SheetMaxRows));
            return;
        }
        if (mode_ == Mode::Probe) {
            // The first filled row is judged as the header. Without a test it is accepted; when
            // refused, the rest of the table is skipped and the next table gets its turn.
            if (holdsScores_ && !holdsScores_(fields_)) {
                mode_ = Mode::Skip;
                return;
            }
            mode_ = Mode::Deliver;
        }
        // Placed after the choice of table, so rows of refused tables and empty rows are not
        // counted. A repeated row counts as often as it is repeated.
        if (rowHidden_) hiddenRows_ += rowRepeat_;
        filtered_ = filtered_ || rowFiltered_;
        // The first filled row fixes the width. Trailing empty cells were not stored, so under a
        // header of 5 a row filled up to its third cell is padded to 5; a wider row keeps its
        // extra cells.
        if (width_ == 0) width_ = fields_.size();
        if (fields_.size() < width_) fields_.resize(width_);
        if (rowRepeat_ > 1) {
            // The first copy is free. A row of 40 bytes in 10 fields repeated 1000 times costs 999
            // times 50, or 49950. Counting the fields makes wide rows with little text cost
            // something too.
            const std::uint64_t more = (rowRepeat_ - 1) * (kept_ + fields_.size());
            // Compared with what is left of the allowance, so the sum that could exceed it is not
            // formed before the test.
            if (more > OdsSheetReader::MaxRepeatedBytes -
                           std::min(repeatedBytes_, OdsSheetReader::MaxRepeatedBytes)) {
                part.Fail("row " + std::to_string(first) + " is repeated " +
                          std::to_string(rowRepeat_) + " times, more than the " +
                          Mib(OdsSheetReader::MaxRepeatedBytes) +
                          " of repeated rows norav-score reads");
                return;
            }
            repeatedBytes_ += more;
        }
        copies_ = rowRepeat_;
        // The first copy goes out now and Next hands out the rest. The pause then makes the parser
        // return, before another row can overwrite this one.
        Deliver_copy();
        part.Pause();
    }

    void Deliver_copy() {
        ++row_;
        --copies_;
        // Copied and not moved, since later copies need the same cells. The members below are all
        // set because the caller may pass in a record it has used before.
        record_->Fields = fields_;
        record_->Formatted = formatted_;
        // The cells are named by the row of this copy.
        for (FormattedCell& cell : record_->Formatted) cell.Cell = Cell_name(cell.Column, row_);
        record_->Blank = false;
        record_->Line = row_;
        record_->LastLine = row_;
        record_->Error.clear();
        // A value outside the kept columns is reported ahead of the row's length when both apply.
        if (!valueBeyond_.empty()) {
            record_->Error = "the row has a value in cell " + valueBeyond_ + " beyond the " +
                             std::to_string(CsvReader::MaxRecordFields) + " cells a row may hold";
        } else if (tooLong_) {
            record_->Error = "the row's cells hold more than " +
                             std::to_string(CsvReader::MaxRecordBytes) + " bytes";
        }
        ready_ = true;
    }

    const std::optional<std::size_t> wanted_;
    const std::function<bool(const std::vector<std::string>&)> holdsScores_;
    std::vector<std::string> names_;
    std::vector<std::string> hidden_;  // passed over while choosing
    // Filled before the first table starts and looked up by the table's style name.
    std::set<std::string> hiddenStyles_;
    std::string styleName_;  // of the table style being read
    std::vector<FormattedCell> formatted_;
    bool rowHidden_ = false;
    bool rowFiltered_ = false;
    std::uint64_t hiddenRows_ = 0;
    bool filtered_ = false;
    std::string tableName_;
    Mode mode_ = Mode::Outside;
    int tableDepth_ = 0;
    // Null outside Next.
    CsvRecord* record_ = nullptr;
    bool ready_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    std::uint64_t row_ = 0;  // the last row read of the table
    std::uint64_t rowRepeat_ = 1;
    std::uint64_t copies_ = 0;  // of the row read, still to be delivered
    std::uint64_t column_ = 0;
    std::uint64_t cellRepeat_ = 1;
    std::vector<std::string> fields_;
    std::size_t width_ = 0;  // the header's
    // Bytes of cell text stored for the current row, at most MaxRecordBytes.
    std::size_t kept_ = 0;
    bool tooLong_ = false;
    // The first cell with a value past the kept columns; empty when there is none.
    std::string valueBeyond_;
    // Adds up over the rows delivered, so many moderately repeated rows meet the same limit as a
    // single large one.
    std::uint64_t repeatedBytes_ = 0;
    std::string type_;
    bool typeGiven_ = false;
    bool formula_ = false;
    std::string value_;
    std::string shown_;
    // Outermost paragraphs met in the cell; zero tells a missing text from an empty one.
    int paragraphs_ = 0;
    int paragraph_ = 0;  // depth of text:p within the cell
    int annotation_ = 0;
    std::uint64_t bytes_ = 0;
    // The byte count at the last start or end of a row or start of a table, from which Taken
    // measures.
    std::uint64_t edge_ = 0;
};

}  // namespace

namespace detail {

class OdsSheetStream {
  public:
    // Throws when the archive is of another kind or no table fits, so a constructed stream has its
    // table and knows its name.
    OdsSheetStream(const std::string& path, const std::string& shownName, const SheetChoice& choice)
        : zip_(Open_zip(path, shownName)) {
        if (const ZipKind kind = Zip_kind_of(zip_); kind != ZipKind::Ods) {
            throw InputError(kind == ZipKind::Xlsx
                                 ? "cannot read " + shownName +
                                       ": it is an xlsx workbook, not an OpenDocument spreadsheet"
                                 : Zip_kind_message(kind, shownName));
        }
        std::optional<std::size_t> wanted;
        if (!choice.Wanted.empty()) {
            // A name comes before a number: every name must be known first.
            TableNames names;
            {
                // The block ends this pass and closes the part before the same entry is opened
                // again for the rows.
                XmlPart part(zip_, Content, names, 0);
                Parse_all(part);
            }
            wanted = Wanted_sheet(names.Names(), choice.Wanted);
            if (!wanted) throw SheetChoiceError(shownName, choice.Wanted, names.Names());
        }
        rows_ = std::make_unique<TableRows>(wanted, choice);
        declared_ = zip_.Declared_size(Content);
        content_ = std::make_unique<XmlPart>(zip_, Content, *rows_, 0);
        // The first row is read now, so that a sheet is chosen before any row is asked for.
        pending_ = rows_->Next(*content_, first_);
        if (!rows_->Chosen()) {
            // A workbook without tables is told apart from one whose tables were hidden or
            // refused, for which the names are listed.
            if (rows_->Names().empty()) throw InputError("the workbook has no sheet");
            throw SheetChoiceError(shownName, {}, rows_->Names(), rows_->Hidden());
        }
        std::error_code error;
        const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
        // A size that cannot be had becomes zero and is not an error, because it serves the
        // progress figure alone.
        size_ = error ? 0 : static_cast<std::uint64_t>(fileSize);
    }

    const std::string& Sheet_name() const { return rows_->Table_name(); }
    const std::vector<std::string>& Hidden_sheets() const { return rows_->Hidden(); }
    std::uint64_t Hidden_rows() const { return rows_->Hidden_rows(); }
    bool Filtered() const { return rows_->Filtered(); }

    bool Next(CsvRecord& record) {
        if (pending_) {
            pending_ = false;
            record = std::move(first_);
            return true;
        }
        // Once the end is met the parser is not asked again.
        if (ended_) return false;
        if (rows_->Next(*content_, record)) return true;
        ended_ = true;
        return false;
    }

    std::uint64_t Bytes_read() const {
        if (ended_) return size_;
        // Progress through the XML is scaled to the size of the archive: 2,000,000 of 8,000,000
        // declared bytes in a file of 1,000,000 gives 250,000. A declared size of zero, or one
        // already passed, gives the full size.
        const std::uint64_t parsed = content_->Bytes();
        if (declared_ == 0 || parsed >= declared_) return size_;
        return static_cast<std::uint64_t>(static_cast<double>(size_) *
                                          (static_cast<double>(parsed) / declared_));
    }

  private:
    // Declared before the parser that reads from it. Members are destroyed in reverse order, so
    // content_ goes first, while the handler and archive it was given still exist.
    ZipArchive zip_;
    std::unique_ptr<TableRows> rows_;
    std::unique_ptr<XmlPart> content_;
    CsvRecord first_;
    bool pending_ = false;
    bool ended_ = false;
    std::uint64_t declared_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace detail

OdsSheetReader::OdsSheetReader(const std::string& path, const SheetChoice& choice,
                               const std::string& shownName)
    : stream_(std::make_unique<detail::OdsSheetStream>(path, shownName.empty() ? path : shownName,
                                                       choice)) {}

// Defined here because destroying the stream needs OdsSheetStream to be a complete type.
OdsSheetReader::~OdsSheetReader() = default;

bool OdsSheetReader::Next(CsvRecord& record) { return stream_->Next(record); }

std::uint64_t OdsSheetReader::Bytes_read() const { return stream_->Bytes_read(); }

const std::string& OdsSheetReader::Sheet_name() const { return stream_->Sheet_name(); }

const std::vector<std::string>& OdsSheetReader::Hidden_sheets() const {
    return stream_->Hidden_sheets();
}

const std::vector<SheetSource::TotalsRow>& OdsSheetReader::Totals_rows() const {
    // Static, so that the reference returned stays valid after the call.
    static const std::vector<TotalsRow> none;  // a spreadsheet's tables have none
    return none;
}

std::uint64_t OdsSheetReader::Hidden_rows() const { return stream_->Hidden_rows(); }

bool OdsSheetReader::Filtered() const { return stream_->Filtered(); }

}  // namespace norav

#else

namespace norav {

namespace detail {
// Left empty, so that the destructor below has a complete type to destroy.
class OdsSheetStream {};
}  // namespace detail

OdsSheetReader::OdsSheetReader(const std::string&, const SheetChoice&, const std::string&) {
    // Since construction fails, no reader exists in such a build. The members below are there so
    // that callers still link, and return empty values.
    throw std::runtime_error(std::string(NoWorkbookReader));
}
OdsSheetReader::~OdsSheetReader() = default;
bool OdsSheetReader::Next(CsvRecord&) { return false; }
std::uint64_t OdsSheetReader::Bytes_read() const { return 0; }
const std::string& OdsSheetReader::Sheet_name() const {
    static const std::string none;
    return none;
}
const std::vector<std::string>& OdsSheetReader::Hidden_sheets() const {
    static const std::vector<std::string> none;
    return none;
}
const std::vector<SheetSource::TotalsRow>& OdsSheetReader::Totals_rows() const {
    static const std::vector<TotalsRow> none;
    return none;
}
std::uint64_t OdsSheetReader::Hidden_rows() const { return 0; }
bool OdsSheetReader::Filtered() const { return false; }

}  // namespace norav

#endif
