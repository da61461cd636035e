#include "results/change_profile_layout.hpp"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "results/change_profile_texts.hpp"

namespace norav {

namespace {

// Lengths in units of the font's line spacing.
constexpr double Margin = 0.5;
constexpr double HeadingGap = 0.5;
constexpr double LegendHeight = 1.0;
constexpr double LegendGap = 0.5;
constexpr double NaturalRowHeight = 2.0;
constexpr double MinRowHeight = 1.6;
constexpr double MaxRowHeight = 2.4;
constexpr double TickLength = 0.35;
constexpr double TickLabelGap = 0.15;
constexpr double LabelGap = 1.0;
constexpr double NumbersGap = 1.5;  // between the plot (or a tick's label) and the numbers
// A widget's wish and its least size, in line spacings.
constexpr QSize PreferredWidgetUnits(50, 26);
constexpr QSize MinimumWidgetUnits(25, 15);

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

// The vertical extents that do not depend on the target's height.
struct VerticalParts {
    double titleBaseline;
    double computedBaseline;
    double notesBaseline;
    double legendCentre;
    double arrowLegendCentre;
    double rowsTop;   // relative to the target's top
    double axisPart;  // from the axis line to the bottom of the target
};

VerticalParts Vertical_parts(bool heading, bool hasNotes, bool arrowLegend, const QFontMetricsF& fm,
                             const QFontMetricsF& bold) {
    const double u = fm.lineSpacing();
    VerticalParts v{};
    v.titleBaseline = Margin * u + bold.ascent();
    v.computedBaseline = v.titleBaseline + bold.descent() + bold.leading() + fm.ascent();
    v.notesBaseline = v.computedBaseline + u;
    const double lastBaseline = hasNotes ? v.notesBaseline : v.computedBaseline;
    double y = heading ? lastBaseline + fm.descent() + HeadingGap * u : Margin * u;
    v.legendCentre = y + LegendHeight * u / 2;
    y += LegendHeight * u;
    v.arrowLegendCentre = y + LegendHeight * u / 2;
    if (arrowLegend) y += LegendHeight * u;
    y += LegendGap * u;
    v.rowsTop = y;
    v.axisPart = (TickLength + TickLabelGap) * u + fm.ascent() + u + fm.descent() + Margin * u;
    return v;
}

bool Has_arrows(const ChangeProfile& profile) {
    return profile.Data.TscoreArrowShown || profile.Data.LimitArrowShown;
}

}  // namespace

ProfileAxisRange Profile_axis_range(const ChangeProfile& profile) { return profile.Data.Axis; }

ChangeProfileLayout::ChangeProfileLayout(const ChangeProfile& profile, const QFont& font,
                                         const QPaintDevice& device, const QRectF& target,
                                         ProfileLayoutOptions options)
    : target_(target), axis_(profile.Data.Axis) {
    const QFontMetricsF fm(font, &device);
    const QFontMetricsF bold(Bold(font), &device);
    const double u = fm.lineSpacing();
    unit_ = u;

    hasHeading_ = options.HeadingShown;
    hasNotes_ = hasHeading_ && !profile.FirstNoteLine.isEmpty();
    hasArrowLegend_ = Has_arrows(profile);
    const VerticalParts v = Vertical_parts(hasHeading_, hasNotes_, hasArrowLegend_, fm, bold);
    titleBaseline_ = target.top() + v.titleBaseline;
    computedBaseline_ = target.top() + v.computedBaseline;
    notesBaseline_ = target.top() + v.notesBaseline;
    legendCentre_ = target.top() + v.legendCentre;
    arrowLegendCentre_ = target.top() + v.arrowLegendCentre;

    const double rowsTop = target.top() + v.rowsTop;
    const double rowRoom = (target.height() - v.rowsTop - v.axisPart) / MeasureCount;
    rowHeight_ = options.FillsHeight ? std::max(rowRoom, MinRowHeight * u)
                                     : std::clamp(rowRoom, MinRowHeight * u, MaxRowHeight * u);
    const double axisLine = rowsTop + MeasureCount * rowHeight_;
    tickLabelBaseline_ = axisLine + (TickLength + TickLabelGap) * u + fm.ascent();
    axisTitleBaseline_ = tickLabelBaseline_ + u;

    tickLength_ = TickLength * u;
    labelLeft_ = target.left() + Margin * u;
    headingWidth_ = target.right() - Margin * u - labelLeft_;
    for (const ProfileRow& row : profile.Data.Rows) {
        labelWidth_ =
            std::max(labelWidth_, fm.horizontalAdvance(QString::fromStdString(row.Label)));
    }
    const double widestTick = std::max(fm.horizontalAdvance(Tick_text(axis_.Low)),
                                       fm.horizontalAdvance(Tick_text(axis_.High)));
    // Every row's numbers stand in a column of their own right of the plot, where neither the
    // band nor the centre line runs under them; the widest of them sets its width.
    double numbersWidth = 0;
    for (const ProfileRow& row : profile.Data.Rows) {
        numbersWidth =
            std::max(numbersWidth, fm.horizontalAdvance(QString::fromStdString(row.NumbersText)));
    }
    numbersLeft_ = target.right() - Margin * u - numbersWidth;
    const double plotLeft = labelLeft_ + labelWidth_ + LabelGap * u;
    const double plotRight = numbersLeft_ - std::max(NumbersGap * u, widestTick / 2 + u / 2);
    // A target too narrow for the labels still gets a plot one unit wide, so the mapping stays
    // defined; what it shows is then clipped.
    plot_ =
        QRectF(QPointF(plotLeft, rowsTop), QPointF(std::max(plotRight, plotLeft + u), axisLine));

    // Ticks spread further apart when their labels, a unit apart, would not fit.
    const double perUnit = plot_.width() / (axis_.High - axis_.Low);
    ticks_ = Profile_ticks(axis_, (widestTick + u) / perUnit);
}

double ChangeProfileLayout::Preferred_height(const ChangeProfile& profile, const QFont& font,
                                             const QPaintDevice& device,
                                             ProfileLayoutOptions options) {
    const QFontMetricsF fm(font, &device);
    const QFontMetricsF bold(Bold(font), &device);
    const VerticalParts v = Vertical_parts(options.HeadingShown, !profile.FirstNoteLine.isEmpty(),
                                           Has_arrows(profile), fm, bold);
    return std::ceil(v.rowsTop + MeasureCount * NaturalRowHeight * fm.lineSpacing() + v.axisPart);
}

QSize ChangeProfileLayout::Preferred_widget_size(int lineSpacing) {
    return PreferredWidgetUnits * lineSpacing;
}

QSize ChangeProfileLayout::Minimum_widget_size(int lineSpacing) {
    return MinimumWidgetUnits * lineSpacing;
}

QString ChangeProfileLayout::Tick_text(double tscore) {
    return QString::fromStdString(Profile_number_text(tscore));
}

double ChangeProfileLayout::X(double tscore) const {
    return plot_.left() + (tscore - axis_.Low) / (axis_.High - axis_.Low) * plot_.width();
}

double ChangeProfileLayout::Row_centre(int row) const {
    return plot_.top() + (row + 0.5) * rowHeight_;
}

}  // namespace norav
