#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "batch/score_cache.hpp"

namespace norav {

// The two non-centralities of the 95% limits (DeltaLow and DeltaHigh) of every entry whose test
// and retest scores are whole numbers within their measure's range, computed once by the native
// build, where the extended type is the one the report's digits were computed with. The page
// computes the rest of an entry from them in a few operations; the searches are the costly part
// where the extended type is computed in software.
//
// Each value is held as a whole number of EntryTableUnit (the searches' midpoints are binary
// fractions no finer than that), the pair of an entry whose computation failed or warned as
// EntryTableAbsent: such an entry is computed as before, so its message comes out as it does.
inline constexpr int EntryTableScaleBits = 20;
inline constexpr std::int32_t EntryTableAbsent = INT32_MIN;

// The number of values in the table: two for each entry of each measure.
std::size_t Entry_table_size();

// The table computed here, on threads threads (native builds only: there it is what a run
// computes). Throws std::runtime_error when a value is not a whole number of the unit.
std::vector<std::int32_t> Compute_entry_table(int threads);

// The table in a few bytes for the page to carry: along each row of retest scores (one test
// score, one of the two limits) the third differences of the values, each a zigzag varint; the
// values are smooth there, so that most take a byte or two.
std::string Encode_entry_table(std::span<const std::int32_t> values);
// Encode_entry_table's values back; throws std::invalid_argument on bytes that do not hold a
// table.
std::vector<std::int32_t> Decode_entry_table(std::span<const unsigned char> bytes);

class EntryTable {
  public:
    // values: Compute_entry_table's; throws std::invalid_argument when its size is not the
    // table's.
    explicit EntryTable(std::span<const std::int32_t> values);

    // DeltaLow and DeltaHigh of the entry, when it is in the table.
    std::optional<std::pair<double, double>> Noncentralities(int k, double test,
                                                             double retest) const;

  private:
    std::span<const std::int32_t> values_;
};

// The triples (measure, test and retest in turn, as Survey_computations lists them) that table
// does not hold, in their order.
std::vector<double> Triples_not_in(const EntryTable& table, std::span<const double> triples);

// A computer that takes the limits of a whole-number entry from table and computes the rest of
// it, and leaves every other entry to rest. table must outlive it.
MeasureComputer Computer_with_table(const EntryTable& table, MeasureComputer rest);

}  // namespace norav
