/*
 * Checks that the cache calls its computer once for each distinct triple of k, test and retest,
 * even when four threads ask at once, and that a failure is kept as a result is. Each test puts a
 * CountingComputer behind the cache, asks through Get, then checks the counts, the cache's Size,
 * or both.
 */
#include "batch/score_cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace norav::tests {
namespace {

// A stand-in for the statistics that counts how often each triple is computed.
class CountingComputer {
  public:
    TChangeResult operator()(int k, double test, double retest) {
        {
            std::lock_guard lock(mutex_);
            // Counted before the sleep and the throw, so a failing call counts too; the lock ends
            // with this block, so sleeping calls can overlap.
            ++calls_[{k, test, retest}];
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));  // widen the race window
        if (test < 0) throw std::runtime_error("negative test score");
        TChangeResult r;
        r.Tscore = k * 1000 + test + retest / 1000;
        return r;
    }
    std::map<std::tuple<int, double, double>, int> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    std::map<std::tuple<int, double, double>, int> calls_;
};

TEST(ScoreCache, EachTripleComputedOnceAcrossThreads) {
    CountingComputer counter;
    ScoreCache<TChangeResult> cache([&](int k, double t, double r) { return counter(k, t, r); });
    std::atomic<int> wrong{0};
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int i = 0; i < 600; ++i) {
                // 7, 11 and 5 share no factor, so each thread meets the same 385 triples within
                // its 600 steps, then repeats some. The threads are out of step: (1, 0, 0) comes
                // at i = 0 in thread 0 and at i = 55 in thread 1.
                const int k = 1 + (i + thread) % 7;
                const double test = (i * 7) % 11;
                const double retest = (i * 3) % 5;
                if (cache.Get(k, test, retest).Tscore != k * 1000 + test + retest / 1000) ++wrong;
            }
        });
    }
    // Destroying a jthread joins it, so no Get is still running when the totals are read.
    threads.clear();
    EXPECT_EQ(wrong.load(), 0);
    const auto calls = counter.Calls();
    EXPECT_EQ(cache.Size(), calls.size());
    for (const auto& [triple, count] : calls) EXPECT_EQ(count, 1);
}

TEST(ScoreCache, ScoresAreKeyedExactly) {
    CountingComputer counter;
    ScoreCache<TChangeResult> cache([&](int k, double t, double r) { return counter(k, t, r); });
    cache.Get(3, 30, 35);
    cache.Get(3, 30, 35);
    cache.Get(4, 30, 35);
    // The next double above 30: a key compared with a tolerance would merge it with the first.
    cache.Get(3, 30.000000000000004, 35);
    EXPECT_EQ(cache.Size(), 3u);
}

TEST(ScoreCache, FailureIsRememberedAndRethrown) {
    CountingComputer counter;
    ScoreCache<TChangeResult> cache([&](int k, double t, double r) { return counter(k, t, r); });
    EXPECT_THROW(cache.Get(1, -1, 0), std::runtime_error);
    EXPECT_THROW(cache.Get(1, -1, 0), std::runtime_error);
    EXPECT_EQ((counter.Calls()[{1, -1.0, 0.0}]), 1);
}

}  // namespace
}  // namespace norav::tests
