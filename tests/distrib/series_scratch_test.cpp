#include "distrib/series_scratch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "distrib/non_central_t_distribution.hpp"
#include "non_central_t_reference.hpp"

namespace norav::tests {
namespace {

// Non-centralities of distributions made one after another, as limit searches make them: large
// and small series, both signs, and the first again after others have used the room.
const long double Deltas[] = {250, 5, -25, 1, 0.5L, 250, 40, -3};

// Everything asked of one distribution: distribution functions and densities at several points
// (from the second on its tables fill, taking room), and the quantiles a search asks.
std::vector<long double> Values_of(const tNon_central_t_distribution& t, long double delta) {
    std::vector<long double> values;
    for (const long double x : {delta - 3, delta, delta + 2, delta + 7}) {
        values.push_back(t.Cdf(x));
        values.push_back(t.Density(x));
    }
    values.push_back(t.Quantile(0.975L));
    values.push_back(t.Quantile(0.025L));
    return values;
}

enum class Scratch { None, FreshForEach, Shared };

// The values of every distribution of Deltas, made as `use` says. With a shared scratch another
// distribution on it stays alive throughout and is asked again after each, as the secant search
// of a limit's crossing lives next to the search's own distribution.
std::vector<long double> Values_made(Scratch use, SeriesScratch& shared) {
    std::vector<long double> all;
    std::optional<tNon_central_t_distribution> outer;
    if (use == Scratch::Shared) outer.emplace(98, 12, shared);
    for (const long double delta : Deltas) {
        std::optional<SeriesScratch> fresh;
        std::optional<tNon_central_t_distribution> t;
        if (use == Scratch::None) t.emplace(98, delta);
        if (use == Scratch::FreshForEach) t.emplace(98, delta, fresh.emplace());
        if (use == Scratch::Shared) t.emplace(98, delta, shared);
        for (const long double v : Values_of(*t, delta)) all.push_back(v);
        t.reset();  // before its scratch
        if (outer) {
            for (const long double v : Values_of(*outer, 12)) all.push_back(v);
        }
    }
    return all;
}

// Values without a scratch, for comparison with the shared runs (which also ask the outer one).
std::vector<long double> Values_expected(Scratch use) {
    std::vector<long double> all;
    const tNon_central_t_distribution outer(98, 12);
    for (const long double delta : Deltas) {
        const tNon_central_t_distribution t(98, delta);
        for (const long double v : Values_of(t, delta)) all.push_back(v);
        if (use == Scratch::Shared) {
            for (const long double v : Values_of(outer, 12)) all.push_back(v);
        }
    }
    return all;
}

TEST(SeriesScratch, ValuesDoNotDependOnTheScratch) {
    // The series' values themselves are the plain term-by-term ones, whatever the scratch.
    SeriesScratch shared;
    for (const long double delta : Deltas) {
        const tNon_central_t_distribution t(98, delta, shared);
        for (const long double x : {delta - 3, delta, delta + 2, delta + 7}) {
            ASSERT_EQ(t.Cdf(x), tests::Reference_noncentral_cdf(98, delta, x))
                << static_cast<double>(delta) << " " << static_cast<double>(x);
            ASSERT_EQ(t.Density(x), tests::Reference_noncentral_density(98, delta, x))
                << static_cast<double>(delta) << " " << static_cast<double>(x);
        }
    }
    struct Case {
        const char* name;
        Scratch use;
        int runs;  // a shared scratch is used again by later runs
    };
    const Case cases[] = {
        {"no scratch", Scratch::None, 1},
        {"a fresh scratch for each distribution", Scratch::FreshForEach, 1},
        {"one scratch for all", Scratch::Shared, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<long double> expected = Values_expected(c.use);
        SeriesScratch scratch;
        for (int run = 0; run < c.runs; ++run) {
            EXPECT_EQ(Values_made(c.use, scratch), expected) << "run " << run;
        }
        EXPECT_LE(scratch.Rooms_kept(), SeriesScratch::MostRoomsKept);
        if (c.use == Scratch::Shared) {
            EXPECT_GT(scratch.Rooms_kept(), 0u);
        }
    }
}

TEST(SeriesScratch, ThreadsEachWithTheirOwnScratchAgree) {
    const std::vector<long double> expected = Values_expected(Scratch::Shared);
    constexpr int ThreadCount = 4;
    std::vector<std::vector<long double>> results(ThreadCount);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < ThreadCount; ++i) {
            threads.emplace_back([&results, i] {
                SeriesScratch own;
                for (int run = 0; run < 2; ++run) {
                    results[static_cast<std::size_t>(i)] = Values_made(Scratch::Shared, own);
                }
            });
        }
        for (std::thread& t : threads) t.join();
    }
    for (int i = 0; i < ThreadCount; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], expected);
}

// The room passes: the tables that grow take what the last distribution gave back, and give it
// back in turn; a distribution without a scratch neither takes nor gives.
TEST(SeriesScratch, RoomPassesFromOneDistributionToTheNext) {
    SeriesScratch scratch;
    EXPECT_EQ(scratch.Rooms_kept(), 0u);
    {
        const tNon_central_t_distribution t(98, 250, scratch);
        t.Cdf(249);
        t.Cdf(251);  // the distribution function's two tables keep weights from here on
        EXPECT_EQ(scratch.Rooms_kept(), 0u);
    }
    EXPECT_EQ(scratch.Rooms_kept(), 2u);
    {
        const tNon_central_t_distribution t(98, 20, scratch);
        t.Cdf(19);
        EXPECT_EQ(scratch.Rooms_kept(), 2u);  // a single evaluation keeps nothing
        t.Cdf(21);
        EXPECT_EQ(scratch.Rooms_kept(), 0u);
        t.Density(19);
        t.Density(21);
    }
    EXPECT_EQ(scratch.Rooms_kept(), 4u);
    {
        const tNon_central_t_distribution t(98, 250);
        t.Cdf(249);
        t.Cdf(251);
    }
    EXPECT_EQ(scratch.Rooms_kept(), 4u);
}

}  // namespace
}  // namespace norav::tests
