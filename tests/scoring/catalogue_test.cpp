#include <gtest/gtest.h>

#include "scoring/measure_catalogue.hpp"

namespace norav {
namespace {

TEST(MeasureCatalogue, TransformsAtTheEndsAndForSpeed) {
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(Transformed_test(k, 0.0), 1.0) << k;
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(Transformed_retest(k, 0.0), 1.0) << k;
    // Speed of Information Processing: the test score enters unchanged, its retest transformed.
    EXPECT_EQ(Transformed_test(7, 50.0), 50.0);
    EXPECT_NEAR(Measure(7).Slope * 50.0 + Measure(7).Intercept, 4.162, 1e-12);
}

TEST(MeasureCatalogue, FigureImmediateAtForty) {
    const double x = Transformed_test(1, 40.0);
    EXPECT_NEAR(x, 3639.37, 0.005);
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

}  // namespace
}  // namespace norav
