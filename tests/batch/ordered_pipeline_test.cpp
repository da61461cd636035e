#include "batch/ordered_pipeline.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace norav::tests {
namespace {

// Uneven work per item, so that later items often finish before earlier ones.
int Slow_square(int value) {
    std::this_thread::sleep_for(std::chrono::microseconds((value * 37) % 200));
    return value * value;
}

TEST(OrderedPipeline, ResultsComeInInputOrderWithBoundedItemsInFlight) {
    for (const int workers : {0, 1, 2, 4}) {
        constexpr int Count = 300;
        constexpr std::size_t MaxInFlight = 5;
        std::atomic<int> produced{0};
        int consumed = 0;
        std::size_t mostInFlight = 0;
        std::vector<int> results;
        OrderedPipeline<int, int> pipeline(workers, MaxInFlight);
        pipeline.Run(
            [&]() -> std::optional<int> {
                if (produced == Count) return std::nullopt;
                return produced++;
            },
            [](int&& value) { return Slow_square(value); },
            [&](int&& square) {
                mostInFlight =
                    std::max(mostInFlight, static_cast<std::size_t>(produced - consumed));
                ++consumed;
                results.push_back(square);
            });
        ASSERT_EQ(results.size(), static_cast<std::size_t>(Count)) << workers;
        for (int i = 0; i < Count; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], i * i);
        EXPECT_LE(mostInFlight, MaxInFlight);
    }
}

// Items of uneven weight: the reader goes on only while what is in flight weighs less than the
// bound, so the weight in flight never passes the bound by more than one item, and an item
// heavier than the whole bound still goes through alone.
TEST(OrderedPipeline, BytesInFlightStayWithinTheBound) {
    struct Case {
        int workers;
        std::size_t maxBytes;
    };
    for (const Case c : {Case{0, 100}, Case{1, 100}, Case{2, 100}, Case{4, 250}, Case{2, 10}}) {
        constexpr int Count = 400;
        constexpr std::size_t Heaviest = 60;
        auto weight = [](int value) { return static_cast<std::size_t>(value * 7 % 61); };
        int produced = 0;
        std::atomic<std::size_t> bytesInFlight{0};
        std::atomic<std::size_t> mostBytes{0};
        std::vector<int> results;
        // Plenty of room by count: only the weight holds the reader back.
        OrderedPipeline<int, int> pipeline(
            c.workers, 1000, c.maxBytes, [&](const int& value) { return weight(value); },
            [&](const int& value) { return weight(value); });
        pipeline.Run(
            [&]() -> std::optional<int> {
                if (produced == Count) return std::nullopt;
                const std::size_t now = bytesInFlight += weight(produced);
                std::size_t most = mostBytes;
                while (now > most && !mostBytes.compare_exchange_weak(most, now)) {
                }
                return produced++;
            },
            [](int&& value) { return Slow_square(value) >= 0 ? value : -1; },
            [&](int&& value) {
                results.push_back(value);
                bytesInFlight -= weight(value);
            });
        ASSERT_EQ(results.size(), static_cast<std::size_t>(Count)) << c.workers;
        for (int i = 0; i < Count; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], i);
        EXPECT_LT(mostBytes, c.maxBytes + Heaviest + 1) << c.workers << " " << c.maxBytes;
    }
}

// With no workers everything runs in turn on the calling thread (where there are no threads),
// with the same order and the same failures.
TEST(OrderedPipeline, ReadFailureComesAfterEverythingReadBefore) {
    for (const int workers : {0, 2}) {
        int next = 0;
        std::vector<int> results;
        OrderedPipeline<int, int> pipeline(workers, 3);
        EXPECT_THROW(
            pipeline.Run(
                [&]() -> std::optional<int> {
                    if (next == 10) throw std::runtime_error("read error");
                    return next++;
                },
                [](int&& value) { return value; }, [&](int&& value) { results.push_back(value); }),
            std::runtime_error);
        EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << workers;
    }
}

TEST(OrderedPipeline, WorkerOrWriterFailureStopsTheRun) {
    for (const int workers : {0, 2}) {
        OrderedPipeline<int, int> failingWorker(workers, 4);
        int next = 0;
        EXPECT_THROW(failingWorker.Run([&]() -> std::optional<int> { return next++; },  // endless
                                       [](int&& value) -> int {
                                           if (value == 50) throw std::logic_error("worker");
                                           return value;
                                       },
                                       [](int&&) {}),
                     std::logic_error);

        OrderedPipeline<int, int> failingWriter(workers, 4);
        next = 0;
        EXPECT_THROW(failingWriter.Run([&]() -> std::optional<int> { return next++; },
                                       [](int&& value) { return value; },
                                       [](int&& value) {
                                           if (value == 20) throw std::runtime_error("writer");
                                       }),
                     std::runtime_error);
    }
}

}  // namespace
}  // namespace norav::tests
