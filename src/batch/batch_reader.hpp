#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tables/record_source.hpp"

namespace norav {

struct InputRow {
    std::uint64_t Line = 0;      // where the record starts, the header being line 1
    std::uint64_t LastLine = 0;  // where it ends
    std::vector<std::string> Cells;
    std::string Error;  // malformed CSV
    std::vector<FormattedCell> Formatted;
};

// Whole records of UTF-8 text, not yet split into cells: a worker reads them (Parse_records).
struct RecordText {
    std::string Text;
    std::uint64_t Line = 0;  // where the first begins
    char Delimiter = ',';
};

struct InputBatch {
    std::vector<InputRow> Rows;
    std::optional<RecordText> Unparsed;  // records a worker turns into Rows

    std::uint64_t BytesRead = 0;  // input consumed when the batch was complete
    std::size_t Bytes = 0;        // what the rows hold
};

// Takes the data rows of a record source, after its header, in batches. A batch ends at
// BatchRows rows or once its rows hold BatchBytes: memory follows the bytes, not the count of
// rows, so rows with long cells cannot pile up. Blank lines are not rows.
class BatchReader {
  public:
    static constexpr std::size_t BatchRows = 256;
    static constexpr std::size_t BatchBytes = std::size_t{1} << 20;

    // columns is how many cells a row has, for the room each record is given.
    BatchReader(RecordSource& source, std::size_t columns) : source_(source), columns_(columns) {}

    // The next batch; none at the end of the input. A read error ends the input after the rows
    // read before it: they come in a batch, then the error is thrown with the system's reason and
    // the line reached.
    std::optional<InputBatch> Next();

    // Whether a read error or input that cannot be read on has ended the input.
    bool Stopped() const { return failure_ != nullptr; }
    // Records taken from the source by another reader: the last of them began on line.
    void Passed(std::uint64_t line) { lastLine_ = line; }

  private:
    RecordSource& source_;
    const std::size_t columns_;
    std::uint64_t lastLine_ = 1;  // where the last record read starts
    std::exception_ptr failure_;
};

}  // namespace norav
