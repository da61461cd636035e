#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/record_source.hpp"

namespace norav {

// The first sheet of a workbook as records: one a sheet row, its line the sheet's row number,
// cells as the sheet shows their values (numbers in their stored form, shared and inline texts,
// TRUE/FALSE, error values such as #N/A). Rows are as wide as the header, unless they hold values
// further right. Reads through the zip and XML libraries; builds without them throw.
class XlsxSheetReader : public RecordSource {
  public:
    explicit XlsxSheetReader(const std::string& path);  // throws std::runtime_error

    bool Next(CsvRecord& record) override;

    // The share of the file's bytes that the records handed out so far stand for: the sheet is
    // read whole, so this only feeds the progress line.
    std::uint64_t Bytes_read() const override;

  private:
    std::vector<CsvRecord> rows_;
    std::size_t next_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace norav
