#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/diagnostic.hpp"

namespace norav {

// The ids of a run's rows, in input order: which ids stand on more than one row (a join by id
// would pair each with every other) and how many rows have none. Each distinct id is kept once,
// its bytes back to back, in an open-addressed table: a few tens of bytes per row, and no
// allocation per row, since the writing thread counts every row of the run.
class IdTally {
  public:
    static constexpr std::size_t Named = 5;  // ids kept by name, the first repeated

    void Add(std::string_view id);

    std::uint64_t Repeated() const { return repeated_; }  // ids on more than one row
    std::uint64_t Empty() const { return empty_; }        // rows without an id
    // The first Named ids repeated, in the order their second row came.
    const std::vector<std::string>& First_repeated() const { return firstRepeated_; }

  private:
    // A slot holds 0 when unused, else the held id's place in bytes_ plus one (the low 47 bits),
    // whether it is counted as repeated, and 16 bits of its hash, to pass over most others unread.
    static constexpr std::uint64_t PlaceBits = (std::uint64_t{1} << 47) - 1;
    static constexpr std::uint64_t Counted = std::uint64_t{1} << 47;
    static constexpr int TagShift = 48;

    std::string_view Held(std::uint64_t slot) const;  // each id is its length, then its bytes
    void Grow();

    std::string bytes_;
    std::vector<std::uint64_t> slots_;  // a power of two, at most half of them used
    std::size_t used_ = 0;
    std::uint64_t repeated_ = 0;
    std::uint64_t empty_ = 0;
    std::vector<std::string> firstRepeated_;
};

// What a run tells of its ids as data, after its summary: the ids repeated (IdsRepeated, with
// the first of them) and the scored rows without an id (IdsEmpty), each when there are any.
std::vector<Diagnostic> Id_diagnostics(const IdTally& tally);

// "; 2 ids on more than one row (P1, P7); 1 scored row without an id", or nothing when neither.
std::string Id_tally_text(const IdTally& tally);

}  // namespace norav
