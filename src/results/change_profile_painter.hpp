#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

#include "results/change_profile.hpp"
#include "results/change_profile_layout.hpp"

class QPainter;
class QPaintDevice;

namespace norav {

// Draws a change profile with QPainter into any rectangle of any paint device: a widget, an
// image, an SVG generator or a PDF page. The picture keeps its meaning without colour: a dark
// filled diamond for the T score, a black whisker with end caps for its 95% limits, a light grey
// band for T 40 to 60 and a grey line at 50, and each row's T score and limits in numbers beside
// the plot. A value beyond the axis is an arrow at the axis' end, pointing outward: a solid
// triangle for the T score, an open chevron ending the whisker for a limit alone.
class ChangeProfilePainter {
  public:
    ChangeProfilePainter(ChangeProfile profile, QFont font);

    // Where the parts go when the profile is drawn into `target` on `device`.
    ChangeProfileLayout Layout(const QPaintDevice& device, const QRectF& target) const;
    // Off, the heading lines are left to the page the profile stands on; filling, the rows grow
    // to the target's height however tall it is.
    void Set_options(ProfileLayoutOptions options) { options_ = options; }
    // Height the profile needs on `device` to show its rows at their natural spacing.
    double Preferred_height(const QPaintDevice& device) const;

    // Draws into `target` (logical units) of the painter's device, on a white ground. The
    // painter's state is left as it was.
    void Paint(QPainter& painter, const QRectF& target) const;

    const ChangeProfile& Profile() const { return profile_; }
    const QFont& Font() const { return font_; }

    // The profile's font where no widget supplies one: a plain sans serif at 10 points.
    static QFont Default_font();
    // Fill of the T-score marker: a dark blue that reads as near-black in greyscale.
    static QColor Marker_colour();
    static QColor Band_colour();

  private:
    ChangeProfile profile_;
    QFont font_;
    ProfileLayoutOptions options_;
};

}  // namespace norav
