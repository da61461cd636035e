#pragma once

#include <QString>
#include <string_view>

#include "outcome/change_profile_data.hpp"

namespace norav {

// The change profile's words (shared with every front end that draws it) as the painter uses them.
inline QString Profile_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString Not_entered_text() { return Profile_text(ProfileNotEnteredText); }
inline QString Computed_prefix() { return Profile_text(ProfileComputedPrefix); }
inline QString Axis_title() { return Profile_text(ProfileAxisTitle); }
inline QString Legend_marker_text() { return Profile_text(ProfileLegendMarkerText); }
inline QString Legend_whisker_text() { return Profile_text(ProfileLegendWhiskerText); }
inline QString Legend_band_text() { return Profile_text(ProfileLegendBandText); }
inline QString No_profile_text() { return Profile_text(NoProfileText); }

}  // namespace norav
