#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scoring/measure_catalogue.hpp"
#include "tables/record_source.hpp"

namespace norav {

// Whether a header is the long form's (Long_column_names) or a tidy table's like it: it names the
// id column (idColumn, or id when empty), measure, test and retest, and no score column of the
// wide form.
bool Is_long_form_header(const std::vector<std::string>& header, const std::string& idColumn);

// The long form read back as the rows it came from: the lines of one row are consecutive, with
// the same id, each measure at most once (a measure seen again begins the next row). The row
// keeps the lines' other cells (the carried columns, the notes), which must be the same on each
// of its lines, and takes each line's test and retest as its measure's K_test and K_retest. A
// long form written by the scorer keeps its status and message, so that a row it rejected for
// what it was is rejected again; its statistics are dropped. A line that breaks these rules
// rejects its row, saying why.
class LongFormSource : public RecordSource {
  public:
    // header is the long form's, already read from source.
    LongFormSource(const CsvRecord& header, RecordSource& source, const std::string& idColumn);

    bool Next(CsvRecord& record) override;
    void Skip(std::uint64_t /*lines*/) override {}  // passed over before the header
    std::uint64_t Bytes_read() const override { return source_.Bytes_read(); }
    char Delimiter() const override { return source_.Delimiter(); }
    bool Later_range() const override { return source_.Later_range(); }
    std::string Error_prefix() const override { return {}; }  // each error is whole
    std::string Sheet_of_cells() const override { return source_.Sheet_of_cells(); }

  private:
    bool Next_line();  // into line_, false at the end
    void Reject(CsvRecord& row, const std::string& why) const;

    RecordSource& source_;
    std::size_t count_ = 0;  // the long form's fields
    std::size_t id_ = 0;
    std::size_t measure_ = 0;
    std::size_t test_ = 0;
    std::size_t retest_ = 0;
    std::optional<std::size_t> status_;   // a long form written by the scorer: its status
    std::optional<std::size_t> message_;  // and message
    std::vector<std::size_t> kept_;       // the columns kept as they are, in input order
    std::vector<std::string> header_;     // the wide header, handed out first
    std::uint64_t headerLine_ = 1;
    bool headerGiven_ = false;
    std::optional<CsvRecord> line_;  // the line read ahead
    const std::string errorPrefix_;
};

}  // namespace norav
