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
// band for T 40 to 60 and a grey line at 50. A value beyond the axis is an arrow at the axis' end,
// pointing outward, with its number beside it.
class ChangeProfilePainter {
  public:
    ChangeProfilePainter(ChangeProfile profile, QFont font);

    // Where the parts go when the profile is drawn into `target` on `device`.
    ChangeProfileLayout Layout(const QPaintDevice& device, const QRectF& target) const;
    // Height the profile needs on `device` to show its rows at their natural spacing.
    double Preferred_height(const QPaintDevice& device) const;

    // Draws into `target` (logical units) of the painter's device, on a white ground. The
    // painter's state is left as it was.
    void Paint(QPainter& painter, const QRectF& target) const;

    // Writes each entered measure's T score with its limits beside its row's marks; off unless
    // asked for, as on a case's one-page summary.
    void Set_numbers_shown(bool shown) { numbersShown_ = shown; }
    bool Numbers_shown() const { return numbersShown_; }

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
    bool numbersShown_ = false;
};

}  // namespace norav
