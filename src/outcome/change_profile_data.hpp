#pragma once

// What every front end that draws the change profile shares: its words and the range of its axis.

#include <string_view>
#include <vector>

namespace norav {

// The words the profile shows besides the measures' names and the user's notes.
inline constexpr std::string_view ProfileNotEnteredText = "not entered";  // a missing measure
inline constexpr std::string_view ProfileComputedPrefix = "Computed: ";   // before the time
inline constexpr std::string_view ProfileAxisTitle = "T score for change";
inline constexpr std::string_view ProfileLegendMarkerText = "T score";
inline constexpr std::string_view ProfileLegendWhiskerText = "95% limits";
inline constexpr std::string_view ProfileLegendBandText = "T 40 to 60";
inline constexpr std::string_view NoProfileText = "The change profile appears here after Compute.";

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

// 20 to 80, widened to hold every entered T score and limit, with both ends on multiples of 10.
// Values that are not finite are passed over.
ProfileAxisRange Profile_axis_range(const std::vector<ProfileTscores>& entered);

}  // namespace norav
