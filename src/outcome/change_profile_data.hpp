#pragma once

// The change profile as plain data, the one rule every front end draws it from: its rows, the
// axis, the ticks, the words and the marks of values that lie beyond the axis. A front end only
// measures its texts and draws; no drawing decides where a row, an axis end or a tick goes.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/change_result.hpp"
#include "scoring/per_measure.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// The words the profile shows besides the measures' names and the user's notes.
inline constexpr std::string_view ProfileNotEnteredText = "not entered";  // a missing measure
// A measure with one of its two scores: which one is missing.
inline constexpr std::string_view ProfileTestNotEnteredText = "test not entered";
inline constexpr std::string_view ProfileRetestNotEnteredText = "retest not entered";
inline constexpr std::string_view ProfileComputedPrefix = "Computed: ";  // before the time
inline constexpr std::string_view ProfileAxisTitle = "T score for change";
inline constexpr std::string_view ProfileLegendMarkerText = "T score";
inline constexpr std::string_view ProfileLegendWhiskerText = "95% limits";
inline constexpr std::string_view ProfileLegendBandText = "T 40 to 60";
// The two arrows at an end of the axis differ in shape, not only in shade: a solid triangle for
// a T score beyond the axis, an open chevron ending the whisker for a limit alone.
inline constexpr std::string_view ProfileLegendTscoreArrowText = "T score beyond the axis";
inline constexpr std::string_view ProfileLegendLimitArrowText = "limit beyond the axis";
// Why a point T score can lie outside its own 95% limits, for the note under a summary: the
// method's property, not a fault of the digits.
inline constexpr std::string_view OutsideLimitsNote =
    "the point T score lies outside its own 95% limits: the t distribution's heavy tail carries "
    "the point estimate further than the limits go.";
inline constexpr std::string_view NoProfileText = "The change profile appears here after Compute.";

// The same words, carried with the data.
struct ProfileTexts {
    std::string_view NotEntered = ProfileNotEnteredText;
    std::string_view ComputedPrefix = ProfileComputedPrefix;
    std::string_view AxisTitle = ProfileAxisTitle;
    std::string_view LegendMarker = ProfileLegendMarkerText;
    std::string_view LegendWhisker = ProfileLegendWhiskerText;
    std::string_view LegendBand = ProfileLegendBandText;
    std::string_view LegendTscoreArrow = ProfileLegendTscoreArrowText;
    std::string_view LegendLimitArrow = ProfileLegendLimitArrowText;
    std::string_view NoProfile = NoProfileText;
};

// The T score for change of an entered measure and its 95% limits.
struct ProfileTscores {
    double Tscore = 50;
    double Low = 50;
    double High = 50;
};

// The T-score range of the profile's axis.
struct ProfileAxisRange {
    double Low = 20;
    double High = 80;
};

// How far the axis may widen. Four standard deviations either side of the mean hold every
// plausible change; a value past them (a far-out change, T -89 say) would otherwise squeeze the
// other measures into dots, so it is drawn at the axis' end instead.
inline constexpr double ProfileAxisFloor = 10;
inline constexpr double ProfileAxisCeiling = 90;

// 20 to 80, widened to hold every entered T score and limit, with both ends on multiples of 10,
// but never past ProfileAxisFloor to ProfileAxisCeiling: a value beyond them widens the axis to
// that bound and no further. So every value from 10 to 90 lies on the axis. Values that are not
// finite are passed over.
ProfileAxisRange Profile_axis_range(const std::vector<ProfileTscores>& entered);

// Where a value lies against the axis. A value on an end lies inside.
enum class AxisSide { Inside, Below, Above };

AxisSide Axis_side(double tscore, const ProfileAxisRange& axis);

// One measure's row. For a missing measure only Label, Missing and MissingText mean anything.
struct ProfileRow {
    std::string Label;  // the measure's name as the report prints it
    bool Missing = false;
    // What the row says in place of its interval: "not entered", or which of the two scores is
    // missing when the other was given.
    std::string MissingText;
    double Tscore = 50;
    double TscoreLow = 50;
    double TscoreHigh = 50;
    AxisSide TscoreSide = AxisSide::Inside;
    AxisSide LowSide = AxisSide::Inside;
    AxisSide HighSide = AxisSide::Inside;
    // The whisker as it is drawn: its ends clipped to the axis, an end cap only where the limit
    // itself lies inside. There is none when both limits lie beyond the same end.
    bool WhiskerShown = false;
    double WhiskerLow = 50;
    double WhiskerHigh = 50;
    // The T score with its limits in whole numbers, as the report prints them: "44 (41 to 46)".
    std::string NumbersText;
    // The point T score lies outside its own limits (far-out changes, |t| above about 7.6).
    bool OutsideLimits = false;
};

// A mark at one end of the axis for a row with a value beyond that end: an arrow pointing
// outward, with a number beside it. A row has at most one mark at each end.
struct ProfileBeyondMarker {
    int Row = 0;                      // 0 for measure 1
    AxisSide Side = AxisSide::Below;  // Below: at the axis' low end, pointing down the scale
    bool ForTscore = false;           // the T score lies beyond, not only a limit
    double Value = 0;                 // the T score when it lies beyond, else the limit
    std::string Text;                 // Value in whole numbers: "-89"
};

struct ProfileTick {
    double Tscore = 0;
    std::string Text;
};

struct ProfileTicks {
    double Step = 10;
    std::vector<ProfileTick> Ticks;  // low to high, every multiple of Step on the axis
};

// The tick spacings tried in turn, the first wide enough being taken.
inline constexpr std::array<double, 7> ProfileTickSteps = {10, 20, 50, 100, 200, 500, 1000};

// The ticks of the axis when a tick's label needs minSpacing T units to stay clear of its
// neighbour: the first of ProfileTickSteps at least that wide (the last when none is).
ProfileTicks Profile_ticks(const ProfileAxisRange& axis, double minSpacing);

// A T value as a tick or a mark beyond the axis shows it: whole, with no minus sign on a zero.
std::string Profile_number_text(double tscore);

// The whole profile of one Compute, but for its heading (title, time and notes belong to the
// front end that shows them).
struct ChangeProfileData {
    std::array<ProfileRow, MeasureCount> Rows;  // catalogue order
    ProfileAxisRange Axis;
    std::vector<ProfileBeyondMarker> Beyond;  // by row, the low end first
    // Which arrows the legend explains: only those the rows show.
    bool TscoreArrowShown = false;
    bool LimitArrowShown = false;
    ProfileTexts Texts;
};

// The note for each entered measure whose point T score lies outside its limits, in catalogue
// order: "Speed of Information Processing: the point T score lies outside ...".
std::vector<std::string> Outside_limits_notes(const ChangeProfileData& data);

// The profile of one Compute from the records the report is written from. A non-finite T score
// or limit of an entered measure raises std::invalid_argument, as the report does.
ChangeProfileData Change_profile_data(const TScoreVector& scores,
                                      const PerMeasure<TChangeResult>& results);

}  // namespace norav
