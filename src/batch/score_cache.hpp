#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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
//
// A batch asks once per score cell, so a hit takes no lock and copies nothing: the entries sit
// in an open-addressed table of atomic pointers that only ever fill (an entry, once published,
// stays put until the cache goes), and a finished entry is read in place.
template <typename Value>
class ScoreCache {
  public:
    using Computer = std::function<Value(int k, double test, double retest)>;
    static constexpr std::size_t Capacity = std::size_t{1} << 17;

    explicit ScoreCache(Computer compute) : compute_(std::move(compute)), slots_(SlotCount) {}
    ScoreCache(const ScoreCache&) = delete;
    ScoreCache& operator=(const ScoreCache&) = delete;

    Value Get(int k, double test, double retest) {
        std::optional<Value> scratch;
        return Get_ref(k, test, retest, scratch);
    }

    // The value for the triple, held by the cache; or, past Capacity, computed into scratch.
    const Value& Get_ref(int k, double test, double retest, std::optional<Value>& scratch) {
        const Key key{k, Bits(test), Bits(retest)};
        const std::size_t hash = Score_triple_hash(key.Measure, key.Test, key.Retest);
        if (const Entry* entry = Find(key, hash)) return Wait(*entry);

        Entry* mine = nullptr;
        {
            std::lock_guard lock(insertMutex_);
            std::size_t slot = hash & (SlotCount - 1);
            for (;; slot = (slot + 1) & (SlotCount - 1)) {
                Entry* entry = slots_[slot].load(std::memory_order_acquire);
                if (entry == nullptr) break;
                if (entry->Triple == key) return Wait(*entry);  // published meanwhile
            }
            if (entries_.size() >= Capacity) {
                mine = nullptr;
            } else {
                entries_.push_back(std::make_unique<Entry>(key));
                mine = entries_.back().get();
                slots_[slot].store(mine, std::memory_order_release);
                size_.store(entries_.size());
            }
        }
        if (mine == nullptr) return scratch.emplace(compute_(k, test, retest));
        // Computed outside the lock: other triples need not wait for this one.
        try {
            mine->Result.emplace(compute_(k, test, retest));
            mine->Ready.store(true, std::memory_order_release);
            mine->Promise.set_value();
        } catch (...) {
            mine->Promise.set_exception(std::current_exception());
            throw;
        }
        return *mine->Result;
    }

    // Distinct triples held.
    std::size_t Size() const { return size_.load(); }

  private:
    // The exact bits of a score, the cache key. Not std::bit_cast: the browser build's
    // C++ library lacks it.
    static std::uint64_t Bits(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    struct Key {
        int Measure;
        std::uint64_t Test;
        std::uint64_t Retest;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        explicit Entry(const Key& key) : Triple(key), Done(Promise.get_future().share()) {}
        const Key Triple;
        std::atomic<bool> Ready{false};
        std::optional<Value> Result;
        std::promise<void> Promise;
        std::shared_future<void> Done;
    };
    // Twice Capacity, so that probes stay short even when the cache is full.
    static constexpr std::size_t SlotCount = 2 * Capacity;

    const Entry* Find(const Key& key, std::size_t hash) const {
        for (std::size_t slot = hash & (SlotCount - 1);; slot = (slot + 1) & (SlotCount - 1)) {
            const Entry* entry = slots_[slot].load(std::memory_order_acquire);
            if (entry == nullptr) return nullptr;
            if (entry->Triple == key) return entry;
        }
    }

    // The entry's value once its computation has finished; rethrows what that threw.
    static const Value& Wait(const Entry& entry) {
        if (!entry.Ready.load(std::memory_order_acquire)) entry.Done.get();
        return *entry.Result;
    }

    Computer compute_;
    std::vector<std::atomic<Entry*>> slots_;
    std::mutex insertMutex_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::atomic<std::size_t> size_{0};
};

}  // namespace norav
