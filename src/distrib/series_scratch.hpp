#pragma once

#include <cstddef>
#include <vector>

#include "numeric/extended.hpp"

namespace norav {

namespace detail {

// The weights of one index of the non-central t series: P and Q those of the P- and Q-terms,
// Rem the Poisson mass not yet summed (used by the distribution function only).
struct tSeries_weights {
    Extended P;
    Extended Q;
    Extended Rem;
};

}  // namespace detail

// Room for the weight tables of the non-central t series, handed on from one distribution to the
// next by whoever makes them one after another. A limit search makes a distribution of its own,
// and a fresh table of a few hundred kilobytes for each search cost more in page faults than the
// evaluations it saved. A distribution made with a scratch takes room from it when its tables
// first grow and gives the room back when it goes; one made without keeps its room to itself.
//
// Nothing of the weights passes on (a table taken is empty), so results never depend on the
// scratch. A scratch serves one thread at a time and must outlive the distributions made with
// it; it can be neither copied nor moved, since they point at it.
class SeriesScratch {
  public:
    SeriesScratch() = default;
    SeriesScratch(const SeriesScratch&) = delete;
    SeriesScratch& operator=(const SeriesScratch&) = delete;
    ~SeriesScratch() = default;

    // An empty table with the room that was given back last, or without room when none is kept.
    std::vector<detail::tSeries_weights> Take_room();
    // Keeps the room of a table that goes, up to MostRoomsKept of them. Called by destructors,
    // so it never throws.
    void Give_room(std::vector<detail::tSeries_weights>&& room) noexcept;

    // Rooms kept for the next tables.
    std::size_t Rooms_kept() const { return rooms_.size(); }

    // The four tables of one distribution and those of another alive at the same time.
    static constexpr std::size_t MostRoomsKept = 8;

  private:
    std::vector<std::vector<detail::tSeries_weights>> rooms_;
};

}  // namespace norav
