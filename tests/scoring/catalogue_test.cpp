/*
 * Pins the scoring constants and the numbering that the calculations look up by measure. The first
 * tests run scores through the transforms and then through a measure's slope and intercept, giving
 * a predicted retest on the transformed scale. The next compares catalogue entries with a table of
 * names and maximum scores. The last part checks that per-measure containers and the catalogue
 * share one numbering starting at 1, and reject other numbers.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

#include "scoring/measure_catalogue.hpp"
#include "scoring/per_measure.hpp"

namespace norav::tests {
namespace {

TEST(MeasureCatalogue, TransformsAtTheEndsAndForSpeed) {
    // Stops at 6 because measure 7 has no test transform; a zero score there would stay 0, not
    // become 1.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(Transformed_test(k, 0.0), 1.0) << k;
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(Transformed_retest(k, 0.0), 1.0) << k;
    // Speed of Information Processing: the test score enters unchanged, its retest transformed.
    EXPECT_EQ(Transformed_test(7, 50.0), 50.0);
    EXPECT_NEAR(Measure(7).Slope * 50.0 + Measure(7).Intercept, 4.162, 1e-12);
}

TEST(MeasureCatalogue, FigureImmediateAtForty) {
    const double x = Transformed_test(1, 40.0);
    EXPECT_NEAR(x, 3639.37, 0.005);
    // The prediction uses the unrounded x; both tolerances are half a unit of the second decimal.
    EXPECT_NEAR(Measure(1).Slope * x + Measure(1).Intercept, 5728.85, 0.005);
}

TEST(MeasureCatalogue, NamesAndRanges) {
    EXPECT_EQ(NormSampleSize, 100);
    const struct {
        int k;
        const char* report;
        const char* shortName;
        const char* range;
        double max;
    } rows[] = {
        {1, "Figure Immediate", "Figure Immediate", "Figure", 80},
        {2, "Figure Delayed", "Figure Delayed", "Figure", 80},
        {3, "Story Immediate", "Story Immediate", "Story", 60},
        {4, "Story Delayed", "Story Delayed", "Story", 60},
        {5, "List Learning (1 to 5)", "List Learning", "List Learning", 75},
        {6, "Design Learning (1 to 5)", "Design Learning", "Design Learning", 45},
        {7, "Speed Info Processing", "Speed Info Processing", "SoIP", 120},
    };
    for (const auto& row : rows) {
        const TMeasure& m = Measure(row.k);
        EXPECT_EQ(m.ReportName, row.report);
        // The short name drops the trial range: "List Learning (1 to 5)" becomes "List Learning".
        EXPECT_EQ(Short_name(m), row.shortName);
        EXPECT_EQ(m.RangeName, row.range);
        EXPECT_EQ(m.MaxScore, row.max);
        EXPECT_EQ(m.TestTransformed, row.k != 7);
    }
    EXPECT_EQ(Measure(7).EntryCaption, "Speed of Information Processing adjusted score :");
    EXPECT_EQ(Measure(5).EntryCaption, "List Learning, SUM of trials 1 to 5 :");
    EXPECT_THROW(Measure(0), std::out_of_range);
    EXPECT_THROW(Measure(8), std::out_of_range);
}

// Per-measure data is indexed by the measure's number; a zero-based position does not compile and
// a number outside 1..7 throws.
template <class Index>
concept Indexes_per_measure = requires(PerMeasure<int> p, Index i) {
    p[i];
};
static_assert(Indexes_per_measure<int>);
// An ordinary int parameter would accept std::size_t by implicit conversion, so the container has
// to refuse it explicitly.
static_assert(!Indexes_per_measure<std::size_t>);

TEST(PerMeasureData, IndexedByMeasureNumberInCatalogueOrder) {
    PerMeasure<int> numbers;
    for (int k = 1; k <= MeasureCount; ++k) numbers[k] = 10 * k;
    int expected = 10;
    // Iteration starts at measure 1's value, 10, with no spare element for index 0.
    for (const int n : numbers) {
        EXPECT_EQ(n, expected);
        expected += 10;
    }
    // Comparing addresses proves that Measure returns the catalogue's own entry, not a copy.
    EXPECT_EQ(&Measure(3), &MeasureCatalogue[3]);
    EXPECT_EQ(MeasureCatalogue[3].ReportName, "Story Immediate");
    for (const int k : {0, -1, 8}) {
        EXPECT_THROW(numbers[k], std::out_of_range) << k;
        EXPECT_THROW(Measure(k), std::out_of_range) << k;
    }
}

}  // namespace
}  // namespace norav::tests
