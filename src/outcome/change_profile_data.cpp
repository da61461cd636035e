/*
 * Turns one case's scores and change results into rows, an axis and marks that are ready to draw.
 * Change_profile_data makes two passes: the first fills the texts and numbers and gathers the
 * entered values, the second places them against the axis, which is known only once every row has
 * been read. The sides found there decide the whiskers and marks, and the marks decide which
 * arrows the legend explains. Ticks and notes are worked out separately, from a finished axis and
 * finished rows.
 */
#include "outcome/change_profile_data.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "scoring/fixed_format.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {

// The number written beside the mark at one end: the T score when it lies beyond that end, else
// the limit that does, the one the whisker runs out through first.
void Add_marker(std::vector<ProfileBeyondMarker>& marks, int row, const ProfileRow& r,
                AxisSide side) {
    const bool below = side == AxisSide::Below;
    const double nearLimit = below ? r.TscoreLow : r.TscoreHigh;
    const AxisSide nearSide = below ? r.LowSide : r.HighSide;
    const double farLimit = below ? r.TscoreHigh : r.TscoreLow;
    const AxisSide farSide = below ? r.HighSide : r.LowSide;

    ProfileBeyondMarker mark;
    mark.Row = row;
    mark.Side = side;
    if (r.TscoreSide == side) {
        mark.ForTscore = true;
        mark.Value = r.Tscore;
    } else if (nearSide == side) {
        mark.Value = nearLimit;
    } else if (farSide == side) {
        // Reached only when TscoreLow exceeds TscoreHigh; otherwise the near limit would lie
        // beyond this end too.
        mark.Value = farLimit;
    } else {
        return;
    }
    mark.Text = Profile_number_text(mark.Value);
    marks.push_back(std::move(mark));
}

}  // namespace

ProfileAxisRange Profile_axis_range(const std::vector<ProfileTscores>& entered) {
    ProfileAxisRange axis;
    for (const ProfileTscores& row : entered) {
        for (const double t : {row.Low, row.High, row.Tscore}) {
            if (!std::isfinite(t)) continue;
            axis.Low = std::min(axis.Low, t);
            axis.High = std::max(axis.High, t);
        }
    }
    // Rounds outward before applying the bound: a lowest value of 17 gives 10, while -89 gives -90
    // and is held at 10.
    axis.Low = std::max(std::floor(axis.Low / 10) * 10, ProfileAxisFloor);
    axis.High = std::min(std::ceil(axis.High / 10) * 10, ProfileAxisCeiling);
    return axis;
}

AxisSide Axis_side(double tscore, const ProfileAxisRange& axis) {
    if (tscore < axis.Low) return AxisSide::Below;
    if (tscore > axis.High) return AxisSide::Above;
    return AxisSide::Inside;
}

std::string Profile_number_text(double tscore) { return Format_fixed(tscore, 0, 0); }

ProfileTicks Profile_ticks(const ProfileAxisRange& axis, double minSpacing) {
    ProfileTicks ticks;
    for (const double step : ProfileTickSteps) {
        // Set before the test, so that the widest step remains when none reaches minSpacing. A
        // spacing of 12 passes over 10 and takes 20.
        ticks.Step = step;
        if (step >= minSpacing) break;
    }
    // Counted in steps, so that no sum of steps drifts off a multiple.
    const double first = std::ceil(axis.Low / ticks.Step);
    // An axis of 20 to 80 with a step of 50 gives first = 1 and last = 1, a single tick at 50.
    const double last = std::floor(axis.High / ticks.Step);
    for (double i = first; i <= last; ++i) {
        const double t = i * ticks.Step;
        ticks.Ticks.push_back({t, Profile_number_text(t)});
    }
    return ticks;
}

ChangeProfileData Change_profile_data(const TScoreVector& scores,
                                      const PerMeasure<TChangeResult>& results) {
    ChangeProfileData data;
    std::vector<ProfileTscores> entered;
    for (int k = 1; k <= MeasureCount; ++k) {
        // Measures count from 1, Rows and a mark's Row from 0.
        ProfileRow& row = data.Rows[static_cast<std::size_t>(k - 1)];
        row.Label = std::string(Measure(k).ReportName);
        row.Missing = scores.Missing(k);
        if (row.Missing) {
            const bool testOnly = !scores.TestMissing[k];
            const bool retestOnly = !scores.RetestMissing[k];
            row.MissingText = std::string(testOnly     ? ProfileRetestNotEnteredText
                                          : retestOnly ? ProfileTestNotEnteredText
                                                       : ProfileNotEnteredText);
            continue;
        }
        const TChangeResult& r = results[k];
        // Axis_side would call a NaN Inside, since both its comparisons come out false, so such
        // values must stop here.
        if (!std::isfinite(r.Tscore) || !std::isfinite(r.TscoreLow) ||
            !std::isfinite(r.TscoreHigh)) {
            throw std::invalid_argument("The T score of " + row.Label + " is not a finite number");
        }
        row.Tscore = r.Tscore;
        row.TscoreLow = r.TscoreLow;
        row.TscoreHigh = r.TscoreHigh;
        row.NumbersText = Profile_number_text(r.Tscore) + " (" + Profile_number_text(r.TscoreLow) +
                          " to " + Profile_number_text(r.TscoreHigh) + ")";
        row.OutsideLimits = r.Tscore < r.TscoreLow || r.Tscore > r.TscoreHigh;
        entered.push_back({r.Tscore, r.TscoreLow, r.TscoreHigh});
    }

    data.Axis = Profile_axis_range(entered);
    const ProfileAxisRange& axis = data.Axis;
    for (int i = 0; i < MeasureCount; ++i) {
        ProfileRow& row = data.Rows[static_cast<std::size_t>(i)];
        if (row.Missing) continue;
        row.TscoreSide = Axis_side(row.Tscore, axis);
        row.LowSide = Axis_side(row.TscoreLow, axis);
        row.HighSide = Axis_side(row.TscoreHigh, axis);
        row.WhiskerLow = std::clamp(row.TscoreLow, axis.Low, axis.High);
        row.WhiskerHigh = std::clamp(row.TscoreHigh, axis.Low, axis.High);
        // Limits of 5 and 95 on an axis of 10 to 90 lie beyond different ends, so the whisker
        // spans the whole axis; 92 and 95 would both clip to 90 and leave nothing to draw.
        row.WhiskerShown = row.LowSide == AxisSide::Inside || row.HighSide == AxisSide::Inside ||
                           row.LowSide != row.HighSide;
        // Needs the three sides set above.
        Add_marker(data.Beyond, i, row, AxisSide::Below);
        Add_marker(data.Beyond, i, row, AxisSide::Above);
    }
    // Read from the marks rather than the sides: where a T score and a limit pass the same end,
    // the one mark is the T score's and calls for no limit arrow.
    for (const ProfileBeyondMarker& mark : data.Beyond) {
        (mark.ForTscore ? data.TscoreArrowShown : data.LimitArrowShown) = true;
    }
    return data;
}

std::vector<std::string> Outside_limits_notes(const ChangeProfileData& data) {
    std::vector<std::string> notes;
    for (const ProfileRow& row : data.Rows) {
        // The flag compares unrounded values, so a T score of 46.4 over a limit of 46.2 gets a
        // note although both print as 46.
        if (!row.Missing && row.OutsideLimits) {
            notes.push_back(row.Label + ": " + std::string(OutsideLimitsNote));
        }
    }
    return notes;
}

}  // namespace norav
