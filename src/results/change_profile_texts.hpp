#pragma once

#include <QString>

namespace norav {

// The words the change profile shows besides the measures' names and the user's notes.

// In the row of a measure whose test or retest score was left empty.
inline QString Not_entered_text() { return QStringLiteral("not entered"); }
// Before the date and time of the Compute.
inline QString Computed_prefix() { return QStringLiteral("Computed: "); }
// Under the axis.
inline QString Axis_title() { return QStringLiteral("T score for change"); }
// The legend's three entries: the marker, the whisker and the shaded band.
inline QString Legend_marker_text() { return QStringLiteral("T score"); }
inline QString Legend_whisker_text() { return QStringLiteral("95% limits"); }
inline QString Legend_band_text() { return QStringLiteral("T 40 to 60"); }
// Shown in place of the profile before the first Compute.
inline QString No_profile_text() {
    return QStringLiteral("The change profile appears here after Compute.");
}

}  // namespace norav
