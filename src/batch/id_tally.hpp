#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norav {

// The ids of a run's rows, in input order: which ids stand on more than one row (a join by id
// would pair each with every other) and how many rows have none.
class IdTally {
  public:
    static constexpr std::size_t Named = 5;  // ids kept by name, the first repeated

    void Add(std::string_view id);

    std::uint64_t Repeated() const { return repeated_; }  // ids on more than one row
    std::uint64_t Empty() const { return empty_; }        // rows without an id
    // The first Named ids repeated, in the order their second row came.
    const std::vector<std::string>& First_repeated() const { return firstRepeated_; }

  private:
    std::unordered_map<std::string, bool> seen_;  // an id, and whether it is counted repeated
    std::uint64_t repeated_ = 0;
    std::uint64_t empty_ = 0;
    std::vector<std::string> firstRepeated_;
};

// "; 2 ids on more than one row (P1, P7); 1 scored row without an id", or nothing when neither.
std::string Id_tally_text(const IdTally& tally);

}  // namespace norav
