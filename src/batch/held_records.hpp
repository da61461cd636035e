#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tables/record_source.hpp"

namespace norav {

// Records made in memory from another source's (a table reshaped before it is scored), handed
// out in turn. The other source's lines above its header were passed over when it was read.
class HeldRecords : public RecordSource {
  public:
    HeldRecords(std::vector<CsvRecord> records, std::uint64_t bytesRead, char delimiter,
                std::string sheet)
        : records_(std::move(records)),
          bytesRead_(bytesRead),
          delimiter_(delimiter),
          sheet_(std::move(sheet)) {}

    bool Next(CsvRecord& record) override {
        if (next_ == records_.size()) return false;
        record = std::move(records_[next_++]);
        return true;
    }
    void Skip(std::uint64_t /*lines*/) override {}
    std::uint64_t Bytes_read() const override { return bytesRead_; }
    char Delimiter() const override { return delimiter_; }
    // A record's error is whole already: it says what the reader said with its own prefix.
    std::string Error_prefix() const override { return {}; }
    std::string Sheet_of_cells() const override { return sheet_; }

  private:
    std::vector<CsvRecord> records_;
    std::size_t next_ = 0;
    const std::uint64_t bytesRead_;
    const char delimiter_;
    const std::string sheet_;
};

}  // namespace norav
