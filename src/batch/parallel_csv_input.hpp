#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "batch/batch_options.hpp"
#include "batch/batch_reader.hpp"
#include "tables/csv_reader.hpp"

namespace norav {

// The rest of a UTF-8 CSV file, after the rows a CsvReader has read from it, read again from the
// file in pieces of whole records that the workers split into cells (Parse_records): the reader
// thread only finds where records end, as the CsvReader would, and checks the text. The rows,
// their lines and errors are those the CsvReader would give. Where the text is not valid UTF-8,
// a record runs past the reader's bound or the file cannot be read, the CsvReader takes over
// from the start of that piece, so that the run fails or goes on exactly as it would have.
class ParallelCsvInput {
  public:
    // Pieces end at the first record end this far from their start.
    static constexpr std::size_t PieceBytes = std::size_t{32} << 10;

    // The input read so, or nothing when it cannot be: fewer than two threads, a range of
    // another file, input that is no regular file, not UTF-8 or not read on by rows.
    static std::unique_ptr<ParallelCsvInput> Open(RecordSource& source, BatchReader& rows,
                                                  const BatchOptions& options,
                                                  std::size_t pieceBytes = PieceBytes);

    // The next batch, its records unparsed; none at the end of the input.
    std::optional<InputBatch> Next();

    ParallelCsvInput(CsvReader& csv, BatchReader& rows, std::ifstream file, std::size_t pieceBytes);

  private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    bool Scan();  // whether a piece ends in the buffer; it is then cut_ bytes long
    std::optional<InputBatch> Fall_back();

    CsvReader& csv_;
    BatchReader& rows_;
    std::ifstream file_;
    const char delimiter_;
    const std::size_t pieceBytes_;
    std::string buffer_;           // the input from the piece being found on
    std::uint64_t offset_ = 0;     // of buffer_[0] in the file
    std::uint64_t line_ = 0;       // where buffer_[0] lies
    std::size_t scanned_ = 0;      // bytes of buffer_ whose place in a record is known
    std::uint64_t scanLine_ = 0;   // where buffer_[scanned_] lies
    std::size_t recordStart_ = 0;  // of the record being scanned, in buffer_
    std::uint64_t recordLine_ = 0;
    std::size_t cut_ = 0;
    State state_ = State::FieldStart;
    char previous_ = '\0';
    bool end_ = false;     // the file has no more bytes
    bool fallen_ = false;  // the CsvReader reads the rest
};

// Splits the records of a batch read by ParallelCsvInput into its rows (blank lines are none);
// nothing for a batch read otherwise. columns is how many cells a row has, for the room each
// record is given.
void Parse_records(InputBatch& batch, std::size_t columns);

}  // namespace norav
