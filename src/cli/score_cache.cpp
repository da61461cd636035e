#include "cli/score_cache.hpp"

#include <bit>
#include <exception>
#include <utility>

namespace norav {

namespace {

// The finalizer of MurmurHash3: a bijection that spreads every input bit over the output.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

std::size_t ScoreCache::KeyHash::operator()(const Key& key) const {
    // Adding the measure number keeps whole scores apart (the low bits of their doubles are
    // zero); a collision elsewhere only makes a lookup slower.
    return static_cast<std::size_t>(
        Mix(Mix(key.Test + static_cast<std::uint64_t>(key.Measure)) ^ key.Retest));
}

ScoreCache::ScoreCache(MeasureComputer compute) : compute_(std::move(compute)) {}

TChangeResult ScoreCache::Get(int k, double test, double retest) {
    const Key key{k, std::bit_cast<std::uint64_t>(test), std::bit_cast<std::uint64_t>(retest)};
    Shard& shard = shards_[KeyHash{}(key) % ShardCount];

    std::promise<TChangeResult> promise;
    {
        std::unique_lock lock(shard.Mutex);
        const auto found = shard.Map.find(key);
        if (found != shard.Map.end()) {
            const std::shared_future<TChangeResult> pending = found->second;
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
        TChangeResult result = compute_(k, test, retest);
        promise.set_value(result);
        return result;
    } catch (...) {
        promise.set_exception(std::current_exception());
        throw;
    }
}

}  // namespace norav
