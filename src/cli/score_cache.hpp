#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "scoring/change_result.hpp"

namespace norav {

// Statistics of one measure for one pair of scores: Compute_measure in the program.
using MeasureComputer = std::function<TChangeResult(int k, double test, double retest)>;

// Hash of a (measure, test score, retest score) triple, the scores by their exact bits.
std::size_t Score_triple_hash(int k, std::uint64_t testBits, std::uint64_t retestBits);

// Remembers what a pure function of (measure, test score, retest score) gave for each distinct
// triple, so that a batch with repeated scores computes each one once. Several threads may ask
// at once: the first to ask computes, the others wait for its result (or its exception). Scores
// are keyed by their exact bits, so a hit returns what a fresh computation would. Past Capacity
// entries new triples are computed without being kept, which bounds memory when the scores are
// not whole numbers.
template <typename Value>
class ScoreCache {
  public:
    using Computer = std::function<Value(int k, double test, double retest)>;
    static constexpr std::size_t Capacity = std::size_t{1} << 17;

    explicit ScoreCache(Computer compute) : compute_(std::move(compute)) {}

    Value Get(int k, double test, double retest) {
        const Key key{k, std::bit_cast<std::uint64_t>(test), std::bit_cast<std::uint64_t>(retest)};
        Shard& shard = shards_[KeyHash{}(key) % ShardCount];

        std::promise<Value> promise;
        {
            std::unique_lock lock(shard.Mutex);
            const auto found = shard.Map.find(key);
            if (found != shard.Map.end()) {
                const std::shared_future<Value> pending = found->second;
                lock.unlock();
                return pending.get();  // rethrows what the first computation threw
            }
            if (size_.load() >= Capacity) {
                lock.unlock();
                return compute_(k, test, retest);
            }
            shard.Map.emplace(key, promise.get_future().share());
            ++size_;
        }
        // Computed outside the lock: other triples of the shard need not wait for this one.
        try {
            Value value = compute_(k, test, retest);
            promise.set_value(value);
            return value;
        } catch (...) {
            promise.set_exception(std::current_exception());
            throw;
        }
    }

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
        std::size_t operator()(const Key& key) const {
            return Score_triple_hash(key.Measure, key.Test, key.Retest);
        }
    };
    struct Shard {
        std::mutex Mutex;
        std::unordered_map<Key, std::shared_future<Value>, KeyHash> Map;
    };
    static constexpr std::size_t ShardCount = 64;

    Computer compute_;
    std::array<Shard, ShardCount> shards_;
    std::atomic<std::size_t> size_{0};
};

}  // namespace norav
