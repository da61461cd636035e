#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>

#include "outcome/change_profile_data.hpp"
#include "results/change_profile.hpp"

class QPaintDevice;

namespace norav {

// The T-score range of the profile's axis, as its data gives it.
ProfileAxisRange Profile_axis_range(const ChangeProfile& profile);

// What the profile draws besides its rows: its heading lines (off where a page has its own head),
// and whether the rows may grow without bound to fill a tall target (a printed page).
struct ProfileLayoutOptions {
    bool HeadingShown = true;
    bool FillsHeight = false;
};

// Where each part of the change profile goes inside a target rectangle. All lengths derive from
// the font's line spacing on the target device, so the picture keeps its proportions at any
// resolution or device pixel ratio. Coordinates are the device's logical units, as a QPainter on
// that device uses them.
class ChangeProfileLayout {
  public:
    ChangeProfileLayout(const ChangeProfile& profile, const QFont& font, const QPaintDevice& device,
                        const QRectF& target, ProfileLayoutOptions options = {});

    // Height the profile needs to show its rows at their natural spacing.
    static double Preferred_height(const ChangeProfile& profile, const QFont& font,
                                   const QPaintDevice& device, ProfileLayoutOptions options = {});
    // The sizes a widget showing the profile asks for, given its font's line spacing.
    static QSize Preferred_widget_size(int lineSpacing);
    static QSize Minimum_widget_size(int lineSpacing);
    // The label of the tick at a T value.
    static QString Tick_text(double tscore);

    // x of a T value on the axis.
    double X(double tscore) const;
    // y of the middle of row `row` (0 for measure 1).
    double Row_centre(int row) const;
    double Row_height() const { return rowHeight_; }

    const ProfileAxisRange& Axis() const { return axis_; }
    // The ticks, spaced so that their labels stay clear of one another.
    const ProfileTicks& Ticks() const { return ticks_; }
    double Tick_step() const { return ticks_.Step; }
    // How far a tick reaches below the axis line.
    double Tick_length() const { return tickLength_; }
    // The strip the rows' intervals are drawn in: from the axis' low end to its high end, from
    // the top of the first row to the axis line.
    const QRectF& Plot_area() const { return plot_; }
    // Right of the plot, where each row's T score and limits are written: "44 (41 to 46)".
    double Numbers_left() const { return numbersLeft_; }
    // Left part of each row, where its label goes.
    double Label_left() const { return labelLeft_; }
    double Label_width() const { return labelWidth_; }
    // Room for a heading line, from the labels' left edge to the right margin.
    double Heading_width() const { return headingWidth_; }

    // Baselines of the heading lines; the notes line is absent when the notes were empty, and
    // all are when the heading is not shown.
    bool Has_heading() const { return hasHeading_; }
    double Title_baseline() const { return titleBaseline_; }
    double Computed_baseline() const { return computedBaseline_; }
    bool Has_notes_line() const { return hasNotes_; }
    double Notes_baseline() const { return notesBaseline_; }
    double Legend_centre() const { return legendCentre_; }
    // The second legend line, for the arrows at the axis' ends; absent when no row has one.
    bool Has_arrow_legend() const { return hasArrowLegend_; }
    double Arrow_legend_centre() const { return arrowLegendCentre_; }
    // Baselines of the tick labels and the axis title.
    double Tick_label_baseline() const { return tickLabelBaseline_; }
    double Axis_title_baseline() const { return axisTitleBaseline_; }

    const QRectF& Target() const { return target_; }
    // The font's line spacing: the unit every other length is a multiple of.
    double Unit() const { return unit_; }

  private:
    QRectF target_;
    double unit_ = 0;
    ProfileAxisRange axis_;
    ProfileTicks ticks_;
    double tickLength_ = 0;
    double headingWidth_ = 0;
    QRectF plot_;
    double rowHeight_ = 0;
    double labelLeft_ = 0;
    double labelWidth_ = 0;
    double numbersLeft_ = 0;
    bool hasHeading_ = true;
    double titleBaseline_ = 0;
    double computedBaseline_ = 0;
    bool hasNotes_ = false;
    double notesBaseline_ = 0;
    double legendCentre_ = 0;
    bool hasArrowLegend_ = false;
    double arrowLegendCentre_ = 0;
    double tickLabelBaseline_ = 0;
    double axisTitleBaseline_ = 0;
};

}  // namespace norav
