/*
 * Checks that working storage reused between limit searches, or between whole measure
 * computations, never changes a result. Each test first gathers expected results from calls that
 * are handed no scratch, then repeats the same work with fresh, reused, per-thread or lent
 * scratches and compares by exact equality, without tolerance. Results are matched by position, so
 * the lists of searches and entries must come out in the same order on each call. The last test
 * covers the pool by itself: how many scratches it makes and which one it lends again.
 */
#include "scoring/limit_scratch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "scoring/compute_command.hpp"
#include "scoring/confidence_limits.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

// Searches of every kind: both levels, both signs, a large statistic (long series), the three
// ways of deciding the steps and degrees of freedom where the crossing is not sought.
struct Search {
    Extended p;
    Extended c;
    Extended df;
    LimitDecision decision;
};

// Gives 24 searches: for each of the two levels, five statistics under two decisions, then two
// single cases. Neighbouring searches differ in decision, sign or size, so a reused scratch meets
// tables left by a different kind of search.
std::vector<Search> Searches() {
    std::vector<Search> searches;
    for (const Extended p : {0.975_x, 0.025_x}) {
        for (const Extended c : {-6.43999_x, 0.0_x, 1.98_x, 20.0_x, 200.0_x}) {
            searches.push_back({p, c, 98, LimitDecision::RootFirst});
            searches.push_back({p, c, 98, LimitDecision::Screened});
        }
        searches.push_back({p, 3.9_x, 98, LimitDecision::Plain});
        // Estimate_crossing gives no estimate at 12.5 degrees of freedom.
        searches.push_back({p, -0.7_x, 12.5_x, LimitDecision::RootFirst});
    }
    return searches;
}

// Each search with its trace's path, which must not depend on the scratch either.
struct Found {
    Extended Limit;
    std::vector<Extended> Path;
    bool operator==(const Found&) const = default;
};

// A null scratch selects the overload that takes none, which is how the expected results are made.
Found Search_once(const Search& s, LimitScratch* scratch) {
    LimitSearchTrace trace;
    const Extended limit = scratch != nullptr
                               ? Noncentrality_limit(s.p, s.c, s.df, *scratch, &trace, s.decision)
                               : Noncentrality_limit(s.p, s.c, s.df, &trace, s.decision);
    std::vector<Extended> path = trace.BracketMoves;
    // The two counts are converted to Extended so that they fit in the same vector as the bracket.
    // A search that reaches the same limit with a different number of evaluations therefore still
    // compares unequal.
    path.insert(path.end(),
                {trace.FinalLo, trace.FinalHi, static_cast<Extended>(trace.CdfEvaluations),
                 static_cast<Extended>(trace.QuantileEvaluations)});
    return {limit, path};
}

std::vector<Found> Search_all(LimitScratch* scratch) {
    std::vector<Found> found;
    for (const Search& s : Searches()) found.push_back(Search_once(s, scratch));
    return found;
}

TEST(LimitScratch, SearchesDoNotDependOnTheScratch) {
    const std::vector<Found> expected = Search_all(nullptr);  // each search makes its own
    {
        SCOPED_TRACE("a fresh scratch for each search");
        std::vector<Found> found;
        for (const Search& s : Searches()) {
            // Declared inside the loop, so no search sees what an earlier one left.
            LimitScratch fresh;
            found.push_back(Search_once(s, &fresh));
        }
        EXPECT_EQ(found, expected);
    }
    {
        SCOPED_TRACE("one scratch for every search, over and over");
        LimitScratch reused;
        for (int run = 0; run < 3; ++run) EXPECT_EQ(Search_all(&reused), expected) << run;
        // The room of the tables stays with the distributions the scratch keeps, and passes to
        // the scratch when they go.
        reused.Search.reset();
        // Both distributions must be gone before the count below, since they hold the rooms while
        // they exist.
        reused.Partner.reset();
        EXPECT_GT(reused.Series.Rooms_kept(), 0u);
    }
    {
        SCOPED_TRACE("threads, each with its own");
        constexpr int ThreadCount = 4;
        // Sized before the threads start and not resized while they run; each thread writes only
        // its own element, so no lock is needed.
        std::vector<std::vector<Found>> found(ThreadCount);
        std::vector<std::thread> threads;
        for (int i = 0; i < ThreadCount; ++i) {
            threads.emplace_back([&found, i] {
                LimitScratch own;
                // The second run overwrites the first, so the results compared are those of a
                // scratch already used.
                for (int run = 0; run < 2; ++run)
                    found[static_cast<std::size_t>(i)] = Search_all(&own);
            });
        }
        for (std::thread& t : threads) t.join();
        for (const std::vector<Found>& f : found) EXPECT_EQ(f, expected);
    }
}

// Every field equal (none is NaN).
bool Same_bits(const TChangeResult& a, const TChangeResult& b) {
    return a.TestX == b.TestX && a.RetestY == b.RetestY && a.Predicted == b.Predicted &&
           a.PredictionSE == b.PredictionSE && a.TStat == b.TStat &&
           a.Probability == b.Probability && a.PercentLower == b.PercentLower &&
           a.ZScore == b.ZScore && a.Tscore == b.Tscore && a.StdDiscrepancy == b.StdDiscrepancy &&
           a.LeverageTerm == b.LeverageTerm && a.NoncentralStat == b.NoncentralStat &&
           a.DeltaLow == b.DeltaLow && a.DeltaHigh == b.DeltaHigh && a.TscoreLow == b.TscoreLow &&
           a.TscoreHigh == b.TscoreHigh && a.PercentLow == b.PercentLow &&
           a.PercentHigh == b.PercentHigh;
}

struct Entry {
    int k;
    double test;
    double retest;
};

// Every measure at its corners and middle.
std::vector<Entry> Entries() {
    // Six entries for each measure: three test scores by two retest scores. std::round takes
    // halves away from zero, so a maximum of 35 would give a middle of 18.
    std::vector<Entry> entries;
    for (int k = 1; k <= MeasureCount; ++k) {
        const double max = Measure(k).MaxScore;
        for (const double test : {0.0, std::round(max / 2), max}) {
            for (const double retest : {0.0, max}) entries.push_back({k, test, retest});
        }
    }
    return entries;
}

// The batch scorer's computer: each call borrows a scratch, each thread computing has one, and
// the statistics are those of Compute_measure.
TEST(LimitScratch, MeasuresComputedWithLentScratchAreThoseOfComputeMeasure) {
    const std::vector<Entry> entries = Entries();
    std::vector<TChangeResult> expected;
    for (const Entry& e : entries) expected.push_back(Compute_measure(e.k, e.test, e.retest));

    // Kept across all entries, so each measure after the first starts from what another left
    // behind.
    LimitScratch own;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        EXPECT_TRUE(Same_bits(Compute_measure(e.k, e.test, e.retest, own), expected[i])) << i;
    }

    // One computer is shared by all the threads, so its lending is exercised concurrently.
    const auto compute = Measure_computer_with_scratch();
    constexpr int ThreadCount = 3;
    std::vector<std::vector<TChangeResult>> found(ThreadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (const Entry& e : entries) {
                found[static_cast<std::size_t>(t)].push_back(compute(e.k, e.test, e.retest));
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (const std::vector<TChangeResult>& f : found) {
        // Stops here on a size mismatch, as the loop below indexes both vectors by the same
        // position.
        ASSERT_EQ(f.size(), expected.size());
        for (std::size_t i = 0; i < f.size(); ++i) EXPECT_TRUE(Same_bits(f[i], expected[i])) << i;
    }
}

TEST(LimitScratch, APoolMakesOneScratchForEachLoanAtOnce) {
    LimitScratchPool pool;
    EXPECT_EQ(pool.Made(), 0u);
    {
        const LimitScratchPool::Loan first = pool.Lend();
        const LimitScratchPool::Loan second = pool.Lend();
        EXPECT_NE(&first.Get(), &second.Get());
        EXPECT_EQ(pool.Made(), 2u);
    }
    // Outlives the loan it came from, but only its address is compared.
    LimitScratch* again = nullptr;
    {
        const LimitScratchPool::Loan loan = pool.Lend();
        again = &loan.Get();
    }
    {
        const LimitScratchPool::Loan loan = pool.Lend();
        EXPECT_EQ(&loan.Get(), again);  // the one given back last
    }
    // Four loans in all, but no more than two at once, so the count stays at 2.
    EXPECT_EQ(pool.Made(), 2u);
}

}  // namespace
}  // namespace norav::tests
