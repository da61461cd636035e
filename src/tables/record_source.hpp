#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace norav {

// A workbook cell whose number the sheet shows otherwise than as a plain number (a percentage,
// a currency, a fraction, a date, ...): what the record's field holds may not be what the person
// who typed it sees. The texts are for messages, each cut to MaxText bytes.
struct FormattedCell {
    static constexpr std::size_t MaxText = 64;
    std::size_t Column = 0;  // of the record's fields
    std::string Cell;        // its A1 name
    std::string Stored;      // the number as the file stores it
    std::string Shown;       // the text the sheet shows, when known
    std::string Format;      // how the file names the format: "the number format \"0%\""
};

// One record of the input. Error is empty for a well-formed record; otherwise it says what was
// wrong and Fields holds what could be read (the reader has already moved past the record).
struct CsvRecord {
    std::vector<std::string> Fields;
    std::string Error;
    bool Blank = false;          // a line with no characters at all
    std::uint64_t Line = 0;      // where the record starts in the file, the first line being 1
    std::uint64_t LastLine = 0;  // where it ends, when a quoted cell carries it over lines
    std::vector<FormattedCell> Formatted;  // a workbook's, in the order of the fields
};

// What the user may do about input that cannot be read as it is, as data: each front end says it
// in terms of its own controls.
enum class RemedyKind {
    None,
    Encoding,         // read the input in the encoding Value names
    MissingCode,      // take the cell text Value for a missing value
    SkipLines,        // pass over the Value lines above the header
    SkipOrDelimiter,  // pass over the lines above the header, or name the character between cells
    SkippedAll,       // the Value lines passed over were all the input held
    KeepColumn,       // keep the column named Value as data
    OtherFormat,      // write the output in the format Value names (a workbook's grid is full)
};
struct Remedy {
    RemedyKind Kind = RemedyKind::None;
    std::string Value;
};

// The input cannot be read any further, for a reason its message gives with the place (a bound
// passed, a workbook that breaks its format); no system error lies behind it. The message says
// nothing of the remedy, which comes apart.
class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& what, Remedy remedy = {})
        : std::runtime_error(what), remedy_(std::move(remedy)) {}
    const Remedy& Suggested() const { return remedy_; }

  private:
    Remedy remedy_;
};

// Where the batch scorer's records come from: a CSV stream or a workbook's first sheet.
class RecordSource {
  public:
    virtual ~RecordSource() = default;

    // Reads the next record into record; false at the end of the input. Throws InputError when
    // the input cannot be read on, std::runtime_error when reading fails.
    virtual bool Next(CsvRecord& record) = 0;

    // Passes over the first lines (rows of a sheet) before the header: titles above a table.
    // Called before the first record is read.
    virtual void Skip(std::uint64_t lines) {
        CsvRecord record;
        for (std::uint64_t i = 0; i < lines && Next(record); ++i) {
        }
    }

    // Bytes taken from the input so far, for the progress line.
    virtual std::uint64_t Bytes_read() const = 0;

    // The character between cells; a semicolon means the cells hold decimal commas.
    virtual char Delimiter() const { return ','; }

    // Whether the records after the header are a later range of a longer file, numbered from
    // further on than they lie here: that file's first rows, which the header is held against,
    // are elsewhere. Known once the first record after the header has been read.
    virtual bool Later_range() const { return false; }

    // What goes before a record's Error in the row's message.
    virtual std::string Error_prefix() const { return "malformed CSV: "; }

    // The sheet whose cells the records' Formatted name; empty for text.
    virtual std::string Sheet_of_cells() const { return {}; }
};

}  // namespace norav
