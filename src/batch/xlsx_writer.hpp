#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/zip_writer.hpp"

namespace norav {

// An xlsx workbook written as its cells come: each sheet's rows go to a temporary file, and the
// workbook is put together by Close. Numbers are written in the shortest form that reads back as
// the same double, so that a cell holds exactly the number given; text goes in as given (valid
// XML text, which the caller sees to) and keeps its blanks. Cells of a sheet come row by row, left
// to right within a row. Every write is checked: a failure throws std::runtime_error naming the
// file and the reason. A writer dropped before Close leaves the file empty.
class XlsxWriter {
  public:
    enum class Style { Plain, Bold, Fixed };  // Fixed: a fixed-width font

    // Opens path for writing (truncating it) and throws when it cannot; created dates the
    // document. shownName is what messages call the file; threads deflate it.
    XlsxWriter(const std::string& path, const std::string& shownName, std::time_t created,
               int threads = 1);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // A sheet after those already added; frozenHeader keeps its first row in view.
    std::size_t Add_sheet(const std::string& name, bool frozenHeader);
    // The sheet has all its rows: the rows held go on their way, and none may follow.
    void End_rows(std::size_t sheet);
    // A column's width, in characters.
    void Set_width(std::size_t sheet, std::size_t column, double width);
    void Text(std::size_t sheet, std::uint32_t row, std::size_t column, std::string_view text,
              Style style);
    void Number(std::size_t sheet, std::uint32_t row, std::size_t column, double value);
    void Close();

  private:
    struct Sheet;
    void Cell_start(Sheet& sheet, std::uint32_t row, std::size_t column);
    void Flush(Sheet& sheet, std::size_t least);  // the rows held, once they are least bytes
    void Store_deflated();                        // the oldest chunk being deflated, once it is
    void Store(Sheet& sheet, const ZipWriter::Deflated& chunk);

    // A chunk of a sheet's rows being deflated.
    struct Deflating {
        Sheet* Target = nullptr;
        std::future<ZipWriter::Deflated> Chunk;
    };

    std::string shownName_;
    std::time_t created_;
    std::unique_ptr<ZipWriter> zip_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<std::string> columnLetters_;  // A, B, ... as far as a cell has needed
    std::size_t threads_ = 1;
    std::deque<Deflating> deflating_;  // in the order of the rows
};

}  // namespace norav
