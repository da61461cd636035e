/*
 * Checks how computed scores become a change profile and how the axis range follows from it.
 * ComputeSample holds a case by measure number, Make_change_profile turns it into labelled rows
 * with their intervals, and Profile_axis_range widens the default 20 to 80 in steps of ten to take
 * in the entered values, but no further than 10 to 90. Measures with an empty score take no part,
 * neither in the check for finite numbers nor in the range.
 */
#include "results/change_profile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "profile_samples.hpp"
#include "results/change_profile_layout.hpp"
#include "scoring/program_texts.hpp"

namespace norav::tests {
namespace {

using tests::ComputeSample;
using tests::Sample_profile;
using tests::Sample_time;

TEST(ChangeProfile, RowsFollowTheCatalogueWithTheReportNames) {
    const ChangeProfile p = Sample_profile();
    const char* names[] = {"Figure Immediate",       "Figure Delayed",
                           "Story Immediate",        "Story Delayed",
                           "List Learning (1 to 5)", "Design Learning (1 to 5)",
                           "Speed Info Processing"};
    for (std::size_t i = 0; i < MeasureCount; ++i) {
        EXPECT_EQ(p.Rows[i].Label, QString::fromLatin1(names[i]));
    }
}

TEST(ChangeProfile, CarriesTheHeadingAndTheIntervals) {
    const ChangeProfile p = Sample_profile({"Case 17, retest", "second line"});
    EXPECT_EQ(p.Title.toStdString(), std::string(ProgramTitle));
    EXPECT_EQ(p.ComputedAt, Sample_time());
    EXPECT_EQ(Computed_at_text(p.ComputedAt), QStringLiteral("2024-03-07 14:05:09"));
    // Of the two note lines given, this field holds the first alone.
    EXPECT_EQ(p.FirstNoteLine, QStringLiteral("Case 17, retest"));
    // Row 2 is measure 3: rows count from 0, measures from 1.
    const ChangeProfileRow& story = p.Rows[2];
    EXPECT_FALSE(story.Missing);
    EXPECT_DOUBLE_EQ(story.Tscore, 43.59);
    EXPECT_DOUBLE_EQ(story.TscoreLow, 41.38);
    EXPECT_DOUBLE_EQ(story.TscoreHigh, 45.71);
}

TEST(ChangeProfile, EitherEmptyFieldMakesTheMeasureMissing) {
    const ChangeProfile p = Sample_profile();
    EXPECT_TRUE(p.Rows[0].Missing);   // retest empty
    EXPECT_TRUE(p.Rows[3].Missing);   // test empty
    EXPECT_FALSE(p.Rows[4].Missing);  // both entered
}

TEST(ChangeProfile, EmptyNotesGiveNoNotesLine) {
    EXPECT_TRUE(Sample_profile({}).FirstNoteLine.isEmpty());
}

TEST(ChangeProfile, NonFiniteResultOfAnEnteredMeasureIsRefused) {
    ComputeSample c;
    // One infinite limit is enough to refuse the whole profile, even beside a finite T score of
    // 50.
    c.Set(5, 50, -std::numeric_limits<double>::infinity(), 60);
    EXPECT_THROW(Make_change_profile(c.scores, c.results, {}, Sample_time()),
                 std::invalid_argument);
    c.Set_missing(5, true, false);  // a missing measure's record is never read
    EXPECT_NO_THROW(Make_change_profile(c.scores, c.results, {}, Sample_time()));
}

// The order differs from that of ComputeSample's Set: here the limits come before the T score,
// there the T score comes first.
struct AxisCase {
    double low;
    double high;
    double t;
    double axisLow;
    double axisHigh;
};

class AxisRange : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisRange, WidensToEveryLimitOnMultiplesOfTen) {
    const AxisCase a = GetParam();
    ComputeSample c;
    c.Set(3, a.t, a.low, a.high);
    const ProfileAxisRange axis =
        Profile_axis_range(Make_change_profile(c.scores, c.results, {}, Sample_time()));
    EXPECT_EQ(axis.Low, a.axisLow);
    EXPECT_EQ(axis.High, a.axisHigh);
}

// An end moves only when a value lies beyond it: 20 leaves it at 20, but 19.99 takes it down to
// 10, and 80.01 takes the other up to 90. For -5 the next ten down would be -10, and the bound
// holds the end at 10.
INSTANTIATE_TEST_SUITE_P(ChangeProfile, AxisRange,
                         ::testing::Values(AxisCase{41.38, 45.71, 43.59, 20, 80},  // default
                                           AxisCase{20, 80, 50, 20, 80},  // ends already fit
                                           AxisCase{19.99, 30, 25, 10, 80},
                                           AxisCase{70, 80.01, 75, 20, 90},
                                           // no further than 10 to 90: a value past them is
                                           // drawn at the axis' end
                                           AxisCase{-5, 10, 2, 10, 80},
                                           AxisCase{-10, 10, 0, 10, 80},
                                           AxisCase{-31, 131, 50, 10, 90},
                                           // a point estimate outside its own limits still shows
                                           AxisCase{60, 70, 85, 20, 90}));

TEST(ChangeProfile, MissingMeasuresDoNotWidenTheAxis) {
    ComputeSample c;
    // Entered, these values would move the ends to 10 and 90. One measure lacks both scores and
    // the other only one, and either way it is left out of the range.
    c.Set(1, -40, -45, -35);
    c.Set(7, 120, 110, 130);
    c.Set_missing(1, true, true);
    c.Set_missing(7, false, true);
    const ProfileAxisRange axis =
        Profile_axis_range(Make_change_profile(c.scores, c.results, {}, Sample_time()));
    EXPECT_EQ(axis.Low, 20);
    EXPECT_EQ(axis.High, 80);
}

}  // namespace
}  // namespace norav::tests
