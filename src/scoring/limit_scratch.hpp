#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "distrib/non_central_t_distribution.hpp"
#include "distrib/series_scratch.hpp"

namespace norav {

// What the limit searches keep from one search to the next: the room of the series tables of the
// distributions they make (see SeriesScratch). Whoever runs the searches owns one and passes it
// down; a caller without one makes it for the searches at hand. Results never depend on it. One
// thread at a time.
struct LimitScratch {
    SeriesScratch Series;
    // The distribution of the searches, kept from one search to the next: made on first use (and
    // again for other degrees of freedom, the one before giving its tables' room back to Series),
    // then set to the start of each search. Its state is a function of its parameters alone.
    std::unique_ptr<tNon_central_t_distribution> Search;
    // A second distribution, through which a search evaluates the distribution function at two
    // non-centralities in one pass: made on first use (and again for other degrees of freedom),
    // then moved from one search to the next. It sums no series of its own, so it takes no room
    // from Series; it goes before Series does.
    std::unique_ptr<tNon_central_t_distribution> Partner;
};

// Scratch for callers on several threads at once: each Lend hands out one that no other caller
// holds (made when none is free) and takes it back when the loan ends. There are so as many as
// ever ran at once, one for each thread computing, and none serves two threads at a time.
class LimitScratchPool {
  public:
    class Loan {
      public:
        Loan(LimitScratchPool& pool, std::unique_ptr<LimitScratch> scratch)
            : pool_(pool), scratch_(std::move(scratch)) {}
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        ~Loan() { pool_.Give_back(std::move(scratch_)); }

        LimitScratch& Get() const { return *scratch_; }

      private:
        LimitScratchPool& pool_;
        std::unique_ptr<LimitScratch> scratch_;
    };

    LimitScratchPool() = default;
    LimitScratchPool(const LimitScratchPool&) = delete;
    LimitScratchPool& operator=(const LimitScratchPool&) = delete;
    ~LimitScratchPool() = default;

    Loan Lend();
    // Scratch made so far, lent or not.
    std::size_t Made() const;

  private:
    void Give_back(std::unique_ptr<LimitScratch> scratch) noexcept;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<LimitScratch>> free_;
    std::size_t made_ = 0;
};

}  // namespace norav
