#include "cli/score_cache.hpp"

#include <bit>
#include <exception>
#include <utility>

namespace norav {

std::size_t ScoreCache::KeyHash::operator()(const Key& key) const {
    // Mixes the three parts so that neighbouring integer scores spread over the shards.
    std::uint64_t h = static_cast<std::uint64_t>(key.Measure) * 0x9E3779B97F4A7C15ULL;
    h ^= key.Test + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h ^= key.Retest + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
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
