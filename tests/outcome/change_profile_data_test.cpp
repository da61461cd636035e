/*
 * Checks how T scores and their limits become the drawing data of a change profile: axis range,
 * one row per measure, clipped whiskers, marks for values beyond the axis, ticks, texts and notes.
 * The table in Cases feeds a parameterised test, where Data_of turns a list of entries into scores
 * and results for Change_profile_data, and the outcome is compared row by row and mark by mark.
 * Measures count from 1 while rows, entries and marks count from 0, so measure k is at k - 1.
 * Later tests set up missing scores by hand or call the axis, tick and number functions directly.
 */
#include "outcome/change_profile_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav::tests {
namespace {

constexpr AxisSide In = AxisSide::Inside;
constexpr AxisSide Below = AxisSide::Below;
constexpr AxisSide Above = AxisSide::Above;

// One measure of a case: entered with its T score and limits, or missing.
struct MeasureEntry {
    bool Missing = false;
    // The default T score and limits lie inside the narrowest axis, 20 to 80, so an entry left at
    // its defaults neither widens the axis nor gives a mark.
    double Tscore = 50;
    double Low = 46.1;
    double High = 53.9;
};

// The whisker ends are compared just when WhiskerShown is true. A row without a whisker leaves
// them 0 in the table, and what the data holds there is not checked.
struct ExpectedRow {
    AxisSide TscoreSide = In;
    AxisSide LowSide = In;
    AxisSide HighSide = In;
    bool WhiskerShown = true;
    double WhiskerLow = 0;
    double WhiskerHigh = 0;
    std::string NumbersText;
};

// Row counts from 0, so measure 7 is row 6. Value is the unrounded number and Text its rounded
// form: 9.5 is listed with the text 10. ForTscore tells a mark for the point T score from one for
// a limit.
struct ExpectedMarker {
    int Row;
    AxisSide Side;
    bool ForTscore;
    double Value;
    std::string Text;
};

// Measures needs an entry for all MeasureCount measures, because Data_of indexes it without a
// bounds check. Rows keeps a place for a missing measure too, filled with Unread, so that the rows
// after it stay at their index. Beyond is compared in order.
struct ProfileCase {
    const char* Name;
    std::vector<MeasureEntry> Measures;  // seven
    ProfileAxisRange Axis;
    std::vector<ExpectedRow> Rows;  // seven; a missing measure's is not looked at
    std::vector<ExpectedMarker> Beyond;
};

ChangeProfileData Data_of(const std::vector<MeasureEntry>& measures) {
    TScoreVector scores;
    PerMeasure<TChangeResult> results;
    for (int k = 1; k <= MeasureCount; ++k) {
        const MeasureEntry& m = measures[static_cast<std::size_t>(k - 1)];
        // The T score and limits come straight from the entry, not from these two 10s, so a case
        // can hold a combination of values without finding scores that give it.
        scores.Test[k] = 10;
        scores.Retest[k] = 10;
        // Marking the test score alone is enough to make the measure missing; the retest flag
        // keeps its default.
        scores.TestMissing[k] = m.Missing;
        results[k].Tscore = m.Tscore;
        results[k].TscoreLow = m.Low;
        results[k].TscoreHigh = m.High;
    }
    return Change_profile_data(scores, results);
}

const MeasureEntry Plain{};
const MeasureEntry Missing{true, -300, -400, 400};  // a missing measure's record is never read
// What Plain must give: 46.1 and 53.9 stay exact as whisker ends, while the text rounds them to 46
// and 54.
const ExpectedRow PlainRow{In, In, In, true, 46.1, 53.9, "50 (46 to 54)"};
const ExpectedRow Unread{};

// Speed of Information Processing from 120 to 0, as Compute gives it.
MeasureEntry Speed_120_to_0() {
    // Computed here rather than typed in, so the expected values follow the scoring to the last
    // bit; the tests fix just the rounded texts.
    const TChangeResult r = Compute_measure(7, 120, 0);
    return {false, r.Tscore, r.TscoreLow, r.TscoreHigh};
}

class ProfileData : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileData, RowsAxisAndMarksBeyondIt) {
    const ProfileCase& c = GetParam();
    const ChangeProfileData data = Data_of(c.Measures);
    // The axis ends are whole multiples of 10 and the row values are passed through unchanged, so
    // doubles are compared exactly, with no tolerance.
    EXPECT_EQ(data.Axis.Low, c.Axis.Low);
    EXPECT_EQ(data.Axis.High, c.Axis.High);
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        SCOPED_TRACE("measure " + std::to_string(k));
        const ProfileRow& row = data.Rows[i];
        const MeasureEntry& m = c.Measures[i];
        EXPECT_EQ(row.Label, Measure(k).ReportName);
        EXPECT_EQ(row.Missing, m.Missing);
        // A missing measure keeps its label but has no numbers text. The loop goes on before
        // c.Rows[i] is read, so its placeholder row is not compared.
        if (m.Missing) {
            EXPECT_EQ(row.NumbersText, "");
            continue;
        }
        const ExpectedRow& e = c.Rows[i];
        EXPECT_EQ(row.Tscore, m.Tscore);
        EXPECT_EQ(row.TscoreLow, m.Low);
        EXPECT_EQ(row.TscoreHigh, m.High);
        EXPECT_EQ(row.TscoreSide, e.TscoreSide);
        EXPECT_EQ(row.LowSide, e.LowSide);
        EXPECT_EQ(row.HighSide, e.HighSide);
        // The whisker is hidden when both limits lie beyond the same end, as with 91 to 99 on an
        // axis ending at 90. Limits beyond opposite ends still give one, over the whole axis.
        EXPECT_EQ(row.WhiskerShown, e.WhiskerShown);
        if (e.WhiskerShown) {
            EXPECT_EQ(row.WhiskerLow, e.WhiskerLow);
            EXPECT_EQ(row.WhiskerHigh, e.WhiskerHigh);
        }
        EXPECT_EQ(row.NumbersText, e.NumbersText);
    }
    // A difference in count ends the test here, since the loop below indexes data.Beyond by the
    // expected count and could run past its end.
    ASSERT_EQ(data.Beyond.size(), c.Beyond.size());
    for (std::size_t i = 0; i < c.Beyond.size(); ++i) {
        const ProfileBeyondMarker& mark = data.Beyond[i];
        const ExpectedMarker& e = c.Beyond[i];
        SCOPED_TRACE("mark " + std::to_string(i));
        EXPECT_EQ(mark.Row, e.Row);
        EXPECT_EQ(mark.Side, e.Side);
        EXPECT_EQ(mark.ForTscore, e.ForTscore);
        EXPECT_EQ(mark.Value, e.Value);
        EXPECT_EQ(mark.Text, e.Text);
    }
}

// The axis starts at 20 to 80 and widens in tens, to 10 and 90 at most. A T score beyond it gets a
// mark; a limit gets its own mark when it lies beyond an end where the T score does not. In the
// last row of the final case, T 9.5 with limits -1 to 200 gives a low mark for the T score, a high
// mark for 200, none for -1, and a whisker clipped to 10 to 90. Sides follow the unrounded values,
// so 9.5 is Below although its text is 10.
std::vector<ProfileCase> Cases() {
    // The same numbers serve twice: as the seventh measure of a case and as the exact Value of the
    // mark expected for it.
    const MeasureEntry speed = Speed_120_to_0();
    return {
        {"ordinary",
         {Plain,
          {false, 45.3, 41.0, 49.1},
          {false, 43.59, 41.38, 45.71},
          Plain,
          {false, 27.2, 22.4, 30.1},
          {false, 56.6, 53.6, 60.2},
          {false, 72.5, 66.0, 79.96}},
         {20, 80},
         {PlainRow,
          {In, In, In, true, 41.0, 49.1, "45 (41 to 49)"},
          {In, In, In, true, 41.38, 45.71, "44 (41 to 46)"},
          PlainRow,
          {In, In, In, true, 22.4, 30.1, "27 (22 to 30)"},
          {In, In, In, true, 53.6, 60.2, "57 (54 to 60)"},
          {In, In, In, true, 66.0, 79.96, "73 (66 to 80)"}},
         {}},
        {"values from 10 to 90 widen the axis as far as they reach",
         {Plain, {false, 15, 10, 22}, Plain, Plain, Plain, Plain, {false, 85, 78, 90}},
         {10, 90},
         {PlainRow,
          {In, In, In, true, 10, 22, "15 (10 to 22)"},
          PlainRow,
          PlainRow,
          PlainRow,
          PlainRow,
          {In, In, In, true, 78, 90, "85 (78 to 90)"}},
         {}},
        {"missing measures are passed over",
         {Missing, Plain, Missing, Plain, Plain, Plain, Missing},
         {20, 80},
         {Unread, PlainRow, Unread, PlainRow, PlainRow, PlainRow, Unread},
         {}},
        {"speed 120 to 0: the others keep their room, the speed row is a mark at the low end",
         {Plain,
          {false, 45.3, 41.0, 49.1},
          {false, 43.59, 41.38, 45.71},
          Missing,
          Plain,
          Plain,
          speed},
         {10, 80},
         {PlainRow,
          {In, In, In, true, 41.0, 49.1, "45 (41 to 49)"},
          {In, In, In, true, 41.38, 45.71, "44 (41 to 46)"},
          Unread,
          PlainRow,
          PlainRow,
          {Below, Below, Below, false, 0, 0, "-89 (-239 to -168)"}},
         {{6, Below, true, speed.Tscore, "-89"}}},
        {"limits beyond: the whisker is clipped and the limit marked",
         {{false, 14, 6.5, 21},
          {false, 86, 79, 95.5},
          {false, 50, -3, 104},
          Plain,
          Plain,
          Plain,
          Plain},
         {10, 90},
         {{In, Below, In, true, 10, 21, "14 (7 to 21)"},
          {In, In, Above, true, 79, 90, "86 (79 to 96)"},
          {In, Below, Above, true, 10, 90, "50 (-3 to 104)"},
          PlainRow,
          PlainRow,
          PlainRow,
          PlainRow},
         {{0, Below, false, 6.5, "7"},
          {1, Above, false, 95.5, "96"},
          {2, Below, false, -3, "-3"},
          {2, Above, false, 104, "104"}}},
        {"every value beyond",
         {{false, -0.4, -20, 9.9},
          {false, 95, 91, 99},
          {false, -89, -239, -168},
          {false, 130, 120, 140},
          {false, 5, 2, 8},
          {false, 98, 94, 102},
          {false, 9.5, -1, 200}},
         {10, 90},
         {{Below, Below, Below, false, 0, 0, "0 (-20 to 10)"},
          {Above, Above, Above, false, 0, 0, "95 (91 to 99)"},
          {Below, Below, Below, false, 0, 0, "-89 (-239 to -168)"},
          {Above, Above, Above, false, 0, 0, "130 (120 to 140)"},
          {Below, Below, Below, false, 0, 0, "5 (2 to 8)"},
          {Above, Above, Above, false, 0, 0, "98 (94 to 102)"},
          {Below, Below, Above, true, 10, 90, "10 (-1 to 200)"}},
         {{0, Below, true, -0.4, "0"},
          {1, Above, true, 95, "95"},
          {2, Below, true, -89, "-89"},
          {3, Above, true, 130, "130"},
          {4, Below, true, 5, "5"},
          {5, Above, true, 98, "98"},
          {6, Below, true, 9.5, "10"},
          {6, Above, false, 200, "200"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(ChangeProfileData, ProfileData, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, while the case names contain spaces and punctuation, so the
                             // index is used: the first case is Case0.
                             return "Case" + std::to_string(info.index);
                         });

TEST(ChangeProfileData, SpeedFrom120To0IsFarBelowTheAxis) {
    // The case the axis' bounds are for: left to widen, it would reach down to -250.
    const MeasureEntry speed = Speed_120_to_0();
    // The T score of -89 lies above its own upper limit of -168, so the same scores also serve
    // below to bring out the outside-limits note.
    EXPECT_EQ(Profile_number_text(speed.Tscore), "-89");
    EXPECT_EQ(Profile_number_text(speed.Low), "-239");
    EXPECT_EQ(Profile_number_text(speed.High), "-168");
}

// A measure with one score says which one is missing; the legend explains only the arrows shown;
// the note for a point T score outside its limits is given for that measure alone.
TEST(ChangeProfileData, MissingScoresArrowsShownAndOutsideLimitsNotes) {
    TScoreVector scores;
    PerMeasure<TChangeResult> results;
    for (int k = 1; k <= MeasureCount; ++k) {
        scores.Test[k] = scores.Retest[k] = 10;
        results[k] = TChangeResult{};
        results[k].Tscore = 50;
        results[k].TscoreLow = 46.1;
        results[k].TscoreHigh = 53.9;
    }
    // Measures 1 to 3 cover the three ways to be incomplete: no retest, no test, neither.
    // MissingText differs accordingly, and measure 4, with both scores, has none.
    scores.RetestMissing[1] = true;
    scores.TestMissing[2] = true;
    scores.TestMissing[3] = scores.RetestMissing[3] = true;
    results[7] = Compute_measure(7, 120, 0);
    const ChangeProfileData data = Change_profile_data(scores, results);
    EXPECT_EQ(data.Rows[0].MissingText, "retest not entered");
    EXPECT_EQ(data.Rows[1].MissingText, "test not entered");
    EXPECT_EQ(data.Rows[2].MissingText, "not entered");
    EXPECT_TRUE(data.Rows[3].MissingText.empty());
    EXPECT_TRUE(data.TscoreArrowShown);
    EXPECT_FALSE(data.LimitArrowShown);  // both limits lie below with the T score
    EXPECT_EQ(data.Rows[6].NumbersText, "-89 (-239 to -168)");
    // Measures 4 to 6 have T 50 between 46.1 and 53.9 and get no note; measure 7 has -89 outside
    // -239 to -168 and gets one. The incomplete measures add none.
    EXPECT_EQ(Outside_limits_notes(data),
              std::vector<std::string>{"Speed Info Processing: " + std::string(OutsideLimitsNote)});

    // Starts measure 7 afresh so that nothing of the computed result remains. T 60 lies within 52
    // to 95, so no note is due, and just the upper limit passes the axis' end, so the legend
    // explains the limit arrow alone.
    results[7] = TChangeResult{};
    results[7].Tscore = 60;
    results[7].TscoreLow = 52;
    results[7].TscoreHigh = 95;  // only a limit beyond the axis' end at 90
    const ChangeProfileData limitOnly = Change_profile_data(scores, results);
    EXPECT_FALSE(limitOnly.TscoreArrowShown);
    EXPECT_TRUE(limitOnly.LimitArrowShown);
    EXPECT_TRUE(Outside_limits_notes(limitOnly).empty());
}

// The README and the desktop manual quote the note word for word, so that all say the same.
TEST(ChangeProfileData, TheReadmeAndTheManualQuoteTheOutsideLimitsNote) {
    for (const char* path : {NORAV_README, NORAV_DESKTOP_MANUAL}) {
        std::ifstream file(path);
        // A file that cannot be opened fails the test instead of being passed over.
        ASSERT_TRUE(file) << path;
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        // The files wrap their lines and indent them: every run of blanks counts as one blank.
        std::string flat;
        for (const char c : text) {
            const bool blank = c == ' ' || c == '\n';
            // A blank is dropped at the start or after another blank, so a line break followed by
            // four spaces becomes a single space. Without this, a note broken over two indented
            // lines would not be found.
            if (blank && (flat.empty() || flat.back() == ' ')) continue;
            flat += blank ? ' ' : c;
        }
        EXPECT_NE(flat.find(std::string(OutsideLimitsNote)), std::string::npos) << path;
    }
}

TEST(ChangeProfileData, NonFiniteResultOfAnEnteredMeasureIsRefused) {
    std::vector<MeasureEntry> measures(MeasureCount, Plain);
    // One NaN limit in the fifth measure is enough to refuse the whole profile. The same NaN is
    // still in place when the measure is marked missing below, and then nothing is thrown.
    measures[4].High = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(Data_of(measures), std::invalid_argument);
    measures[4].Missing = true;
    EXPECT_NO_THROW(Data_of(measures));
}

// Before the axis had bounds it was 20 to 80 widened to every value on multiples of 10; for every
// value from 10 to 90 it still is, so an ordinary case draws as it did.
TEST(ProfileAxisRange, EveryValueFrom10To90KeepsTheUnboundedAxis) {
    // The lower end rounds down and the upper end up: 15 to 85 gives floor(1.5) * 10 = 10 and
    // ceil(8.5) * 10 = 90, while 30 to 70 stays at 20 to 80.
    const auto unbounded = [](double low, double high) {
        return ProfileAxisRange{std::floor(std::min(20.0, low) / 10) * 10,
                                std::ceil(std::max(80.0, high) / 10) * 10};
    };
    // Steps of 0.25 and 1.75 are exact in binary, so the sums gather no rounding error and low
    // reaches 90 itself.
    for (double low = 10; low <= 90; low += 0.25) {
        for (double high = low; high <= 90; high += 1.75) {
            // The T score is set midway between the limits, so the limits alone decide the ends of
            // the axis.
            const ProfileAxisRange axis = Profile_axis_range({{(low + high) / 2, low, high}});
            const ProfileAxisRange expected = unbounded(low, high);
            ASSERT_EQ(axis.Low, expected.Low) << low << " to " << high;
            ASSERT_EQ(axis.High, expected.High) << low << " to " << high;
        }
    }
}

TEST(ProfileAxisRange, StopsAt10And90) {
    struct Case {
        ProfileTscores Values;
        ProfileAxisRange Axis;
    };
    // Rounded outward without bounds, limits 9.98 and 90.01 would give 0 and 100; they are held at
    // 10 and 90. An end that no value passes stays at 20 or 80.
    const Case cases[] = {
        {{2, -5, 10}, {10, 80}},       {{0, -10, 10}, {10, 80}}, {{50, -31, 131}, {10, 90}},
        {{-89, -239, -168}, {10, 80}}, {{95, 91, 99}, {20, 90}}, {{9.99, 9.98, 90.01}, {10, 90}},
        {{85, 60, 70}, {20, 90}},  // a point estimate outside its own limits still counts
    };
    for (const Case& c : cases) {
        const ProfileAxisRange axis = Profile_axis_range({c.Values});
        EXPECT_EQ(axis.Low, c.Axis.Low) << c.Values.Tscore;
        EXPECT_EQ(axis.High, c.Axis.High) << c.Values.Tscore;
    }
    // With nothing but NaN the axis falls back to 20 to 80. This function accepts NaN, unlike
    // Change_profile_data, which throws for it in an entered measure.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ProfileAxisRange none = Profile_axis_range({{nan, nan, nan}});
    EXPECT_EQ(none.Low, 20);
    EXPECT_EQ(none.High, 80);
}

TEST(ProfileTicks, TheFirstStepWideEnoughForTheLabels) {
    struct Case {
        ProfileAxisRange Axis;
        double MinSpacing;
        double Step;
        std::vector<std::string> Texts;
    };
    // The step is the smallest on offer that is at least MinSpacing, both in T score units: 10
    // suffices for 10, while 10.01 needs 20. For an infinite spacing no step is wide enough, and
    // 1000 is given. The ticks can be empty: with step 100, both 0 and 100 lie outside 10 to 90.
    const std::vector<Case> cases = {
        {{20, 80}, 4.2, 10, {"20", "30", "40", "50", "60", "70", "80"}},
        {{20, 80}, 10, 10, {"20", "30", "40", "50", "60", "70", "80"}},
        {{10, 90}, 10.01, 20, {"20", "40", "60", "80"}},
        {{10, 80}, 37, 50, {"50"}},
        {{10, 90}, 60, 100, {}},
        {{10, 90}, std::numeric_limits<double>::infinity(), 1000, {}},
    };
    for (const Case& c : cases) {
        const ProfileTicks ticks = Profile_ticks(c.Axis, c.MinSpacing);
        EXPECT_EQ(ticks.Step, c.Step) << c.MinSpacing;
        std::vector<std::string> texts;
        for (const ProfileTick& tick : ticks.Ticks) {
            EXPECT_EQ(tick.Text, Profile_number_text(tick.Tscore));
            // Ticks are multiples of the step counted from 0, not from the axis' low end: with
            // step 20 on 10 to 90 they start at 20, not at 10.
            EXPECT_EQ(std::fmod(tick.Tscore, ticks.Step), 0);
            texts.push_back(tick.Text);
        }
        EXPECT_EQ(texts, c.Texts) << c.MinSpacing;
    }
}

TEST(ProfileNumberText, WholeNumbersAsTheReportRoundsThem) {
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3, and -0.4 gives 0 without a minus sign.
    const std::pair<double, const char*> cases[] = {{-89.3, "-89"}, {-0.4, "0"},  {2.5, "3"},
                                                    {-2.5, "-3"},   {120, "120"}, {79.96, "80"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(Profile_number_text(value), text) << value;
}

// The words come from a default-constructed ProfileTexts. NotEntered has the same wording as the
// MissingText of a row with neither score.
TEST(ProfileTexts, CarryTheProfilesWords) {
    const ProfileTexts texts;
    EXPECT_EQ(texts.NotEntered, "not entered");
    EXPECT_EQ(texts.ComputedPrefix, "Computed: ");
    EXPECT_EQ(texts.AxisTitle, "T score for change");
    EXPECT_EQ(texts.LegendMarker, "T score");
    EXPECT_EQ(texts.LegendWhisker, "95% limits");
    EXPECT_EQ(texts.LegendBand, "T 40 to 60");
    EXPECT_EQ(texts.LegendTscoreArrow, "T score beyond the axis");
    EXPECT_EQ(texts.LegendLimitArrow, "limit beyond the axis");
    EXPECT_EQ(texts.NoProfile, "The change profile appears here after Compute.");
}

}  // namespace
}  // namespace norav::tests
