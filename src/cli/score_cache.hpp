#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <unordered_map>

#include "scoring/change_result.hpp"

namespace norav {

// Statistics of one measure for one pair of scores: Compute_measure in the program.
using MeasureComputer = std::function<TChangeResult(int k, double test, double retest)>;

// Remembers the statistics of each (measure, test score, retest score) so that a batch with
// repeated scores computes each distinct triple once. Several threads may ask at once: the first
// to ask computes, the others wait for its result (or its exception). Scores are keyed by their
// exact bits, so a hit returns what a fresh computation would. Past Capacity entries new triples
// are computed without being kept, which bounds memory when the scores are not integers.
class ScoreCache {
  public:
    static constexpr std::size_t Capacity = std::size_t{1} << 17;

    explicit ScoreCache(MeasureComputer compute);

    TChangeResult Get(int k, double test, double retest);

    // Distinct triples held.
    std::size_t Size() const { return size_.load(); }

  private:
    struct Key {
        int Measure;
        std::uint64_t Test;
        std::uint64_t Retest;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Shard {
        std::mutex Mutex;
        std::unordered_map<Key, std::shared_future<TChangeResult>, KeyHash> Map;
    };
    static constexpr std::size_t ShardCount = 64;

    MeasureComputer compute_;
    std::array<Shard, ShardCount> shards_;
    std::atomic<std::size_t> size_{0};
};

}  // namespace norav
