/*
 * Drives the pipeline through its three callbacks: one reads items until it returns nullopt, one
 * works on each item, one takes the results. The tests check that results come in input order,
 * that few items are in flight, and that an exception from a callback leaves Run.
 */
#include "cli/ordered_pipeline.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace norav::tests {
namespace {

// Uneven work per item, so that later items often finish before earlier ones.
int Slow_square(int value) {
    // Item 5 sleeps 185 microseconds and item 6 only 22, so with several workers 6 can overtake 5.
    std::this_thread::sleep_for(std::chrono::microseconds((value * 37) % 200));
    return value * value;
}

TEST(OrderedPipeline, ResultsComeInInputOrderWithBoundedItemsInFlight) {
    for (const int workers : {1, 2, 4}) {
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
                // Taken before consumed goes up, so the item being written still counts as in
                // flight.
                mostInFlight =
                    std::max(mostInFlight, static_cast<std::size_t>(produced - consumed));
                ++consumed;
                results.push_back(square);
            });
        // Stops the test on a short result list, before the loop below indexes past its end.
        ASSERT_EQ(results.size(), static_cast<std::size_t>(Count)) << workers;
        for (int i = 0; i < Count; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], i * i);
        EXPECT_LE(mostInFlight, MaxInFlight);
    }
}

TEST(OrderedPipeline, ReadFailureComesAfterEverythingReadBefore) {
    int next = 0;
    std::vector<int> results;
    OrderedPipeline<int, int> pipeline(2, 3);
    EXPECT_THROW(
        pipeline.Run(
            [&]() -> std::optional<int> {
                // Thrown on the eleventh call, after 0 to 9 were handed out; all ten must be
                // written before Run throws.
                if (next == 10) throw std::runtime_error("read error");
                return next++;
            },
            [](int&& value) { return value; }, [&](int&& value) { results.push_back(value); }),
        std::runtime_error);
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(OrderedPipeline, WorkerOrWriterFailureStopsTheRun) {
    OrderedPipeline<int, int> failingWorker(2, 4);
    int next = 0;
    // The input has no end, so only the exception can end this Run; a pipeline that kept reading
    // would hang here.
    EXPECT_THROW(failingWorker.Run([&]() -> std::optional<int> { return next++; },  // endless
                                   [](int&& value) -> int {
                                       if (value == 50) throw std::logic_error("worker");
                                       return value;
                                   },
                                   [](int&&) {}),
                 std::logic_error);

    OrderedPipeline<int, int> failingWriter(2, 4);
    // The first run read past 50, so without this reset the writer would never see 20 and the run
    // would not end.
    next = 0;
    EXPECT_THROW(failingWriter.Run([&]() -> std::optional<int> { return next++; },
                                   [](int&& value) { return value; },
                                   [](int&& value) {
                                       if (value == 20) throw std::runtime_error("writer");
                                   }),
                 std::runtime_error);
}

}  // namespace
}  // namespace norav::tests
