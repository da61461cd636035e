/*
 * Turns a change profile into QPainter calls, taking its positions from a ChangeProfileLayout
 * built for the painter's device and target. Paint is the way in: it saves the painter, lays a
 * white ground, then draws heading, legends, band and centre line, rows and axis, so that later
 * parts cover earlier ones. The helpers share that one painter and set their own pens, but the
 * legends and the axis use whatever font is current. Whoever changes the font must therefore put
 * the plain one back, as Draw_heading and Draw_rows do.
 */
#include "results/change_profile_painter.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <utility>

#include "results/change_profile_texts.hpp"
#include "scoring/program_texts.hpp"
#include "ui/plain_text.hpp"

namespace norav {

namespace {

// Sizes in units of the font's line spacing.
constexpr double MarkerHalf = 0.4;
// Stroke widths scale with the text too: at a line spacing of 18 a whisker is 2 units thick and a
// separator 0.75.
constexpr double MarkerOutline = 1.0 / 14;
constexpr double WhiskerWidth = 1.0 / 9;
constexpr double CapHalf = 0.3;
constexpr double AxisWidth = 1.0 / 14;
constexpr double CentreLineWidth = 1.0 / 12;
constexpr double SeparatorWidth = 1.0 / 24;
// Gap between the end of one legend text and the next symbol.
constexpr double LegendSpacing = 1.2;
// The arrow at an end of the axis for a value beyond it.
constexpr double ArrowLength = 0.7;
// Half the height of the arrow's base, so an arrow is as high as it is long.
constexpr double ArrowHalf = 0.35;

// Fixed colours, not a palette's, because Paint fills the target with white whatever the colour
// scheme.
const QColor TextColour(0, 0, 0);
const QColor NotEnteredColour(0x40, 0x40, 0x40);
const QColor CentreLineColour(0x70, 0x70, 0x70);
const QColor SeparatorColour(0xc8, 0xc8, 0xc8);

// Draws `text` with its vertical middle at `centreY`, starting at `left`; returns its advance.
double Draw_centred_text(QPainter& painter, const QFontMetricsF& fm, double left, double centreY,
                         const QString& text) {
    // drawText wants the baseline, not the middle. With an ascent of 14 and a descent of 4 the
    // baseline goes 5 below centreY, and the text then reaches 9 above it and 9 below.
    painter.drawText(QPointF(left, centreY + (fm.ascent() - fm.descent()) / 2), text);
    return fm.horizontalAdvance(text);
}

void Draw_marker(QPainter& painter, QPointF centre, double u) {
    const double h = MarkerHalf * u;
    const QPolygonF diamond{{centre.x(), centre.y() - h},
                            {centre.x() + h, centre.y()},
                            {centre.x(), centre.y() + h},
                            {centre.x() - h, centre.y()}};
    // The white outline sets the dark diamond off from the black whisker running beneath it.
    painter.setPen(QPen(Qt::white, MarkerOutline * u));
    painter.setBrush(ChangeProfilePainter::Marker_colour());
    painter.drawPolygon(diamond);
}

// A whisker clipped at an end of the axis has no cap there: the arrow stands for that end.
void Draw_whisker(QPainter& painter, double left, double right, double y, double u,
                  bool leftCap = true, bool rightCap = true) {
    // Flat ends stop the line exactly at left and right, so a whisker cut off at the axis' end
    // does not stick out of the plot.
    painter.setPen(QPen(Qt::black, WhiskerWidth * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    if (leftCap) painter.drawLine(QPointF(left, y - CapHalf * u), QPointF(left, y + CapHalf * u));
    if (rightCap) {
        painter.drawLine(QPointF(right, y - CapHalf * u), QPointF(right, y + CapHalf * u));
    }
}

// The x of the tip (on the axis' end) and of the base of a mark's arrow.
std::pair<double, double> Arrow_span(const ProfileBeyondMarker& mark,
                                     const ChangeProfileLayout& l) {
    // The base lies inside the plot, so the arrow points outward without leaving it. For a plot
    // from 100 to 500 and a line spacing of 20, the tip and base are 100 and 114 below the axis,
    // 500 and 486 otherwise.
    const bool below = mark.Side == AxisSide::Below;
    const double tip = below ? l.Plot_area().left() : l.Plot_area().right();
    const double length = ArrowLength * l.Unit();
    return {tip, below ? tip + length : tip - length};
}

// An arrow with its tip at (tip, y), its base at x = base. The T score's is a solid triangle in
// the marker's colour; a limit's is an open chevron of two strokes, the whisker's end, so that
// the two differ in shape and not only in shade.
void Draw_arrow(QPainter& painter, double tip, double base, double y, double u, bool forTscore) {
    const QPointF upper(base, y - ArrowHalf * u);
    const QPointF lower(base, y + ArrowHalf * u);
    if (forTscore) {
        painter.setPen(QPen(Qt::white, MarkerOutline * u));
        painter.setBrush(ChangeProfilePainter::Marker_colour());
        painter.drawPolygon(QPolygonF{{tip, y}, upper, lower});
        return;
    }
    // The mitred join keeps the tip sharp; listing the tip between the two base corners makes both
    // strokes meet there.
    painter.setPen(QPen(Qt::black, WhiskerWidth * u, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF{upper, {tip, y}, lower});
}

// Only the side counts here: the arrow looks the same however far beyond the axis the value lies.
void Draw_beyond(QPainter& painter, const ProfileBeyondMarker& mark, const ChangeProfileLayout& l,
                 double y) {
    const auto [tip, base] = Arrow_span(mark, l);
    Draw_arrow(painter, tip, base, y, l.Unit(), mark.ForTscore);
}

// The row's T score with its limits, in the numbers' column right of the plot.
void Draw_numbers(QPainter& painter, const ProfileRow& row, const ChangeProfileLayout& l,
                  const QFontMetricsF& fm, double y) {
    // The layout measured these same strings to set the column's width, so they are drawn without
    // eliding.
    painter.setPen(TextColour);
    Draw_centred_text(painter, fm, l.Numbers_left(), y, QString::fromStdString(row.NumbersText));
}

void Draw_heading(QPainter& painter, const ChangeProfile& profile, const ChangeProfileLayout& l,
                  const QFont& font) {
    const QPaintDevice& device = *painter.device();
    const double left = l.Label_left();
    const double width = l.Heading_width();
    QFont bold = font;
    bold.setBold(true);
    // Bold text has its own widths, so the title must be cut with these metrics and the other
    // lines with the plain ones.
    const QFontMetricsF boldMetrics(bold, &device);
    const QFontMetricsF fm(font, &device);

    painter.setPen(TextColour);
    painter.setFont(bold);
    painter.drawText(QPointF(left, l.Title_baseline()),
                     boldMetrics.elidedText(profile.Title, Qt::ElideRight, width));
    painter.setFont(font);
    painter.drawText(QPointF(left, l.Computed_baseline()),
                     fm.elidedText(Computed_prefix() + Computed_at_text(profile.ComputedAt),
                                   Qt::ElideRight, width));
    // Caption and note are cut as one string, so a long note loses its end and the caption stays.
    if (l.Has_notes_line()) {
        const QString notes = From_view(NotesCaption) + QLatin1Char(' ') + profile.FirstNoteLine;
        painter.drawText(QPointF(left, l.Notes_baseline()),
                         fm.elidedText(notes, Qt::ElideRight, width));
    }
}

// The second legend line: the arrows that the rows show, each with its meaning.
void Draw_arrow_legend(QPainter& painter, const ChangeProfileData& data,
                       const ChangeProfileLayout& l, const QFontMetricsF& fm) {
    const double u = l.Unit();
    const double y = l.Arrow_legend_centre();
    double x = l.Label_left();
    // Draws one entry and moves x past it, so the next starts where this one ended. The tip is at
    // the smaller x, so legend arrows point left whichever end of the axis they stand for.
    const auto item = [&](bool forTscore, std::string_view text) {
        Draw_arrow(painter, x, x + ArrowLength * u, y, u, forTscore);
        x += ArrowLength * u + u / 3;
        painter.setPen(TextColour);
        x += Draw_centred_text(painter, fm, x, y, Profile_text(text)) + LegendSpacing * u;
    };
    // A kind of arrow that no row shows takes no room: a lone limit arrow starts at the left edge.
    if (data.TscoreArrowShown) item(true, data.Texts.LegendTscoreArrow);
    if (data.LimitArrowShown) item(false, data.Texts.LegendLimitArrow);
}

// Walks x from left to right through three entries. Marker and whisker come from the same routines
// as those in the rows, so a change of shape there reaches the legend as well.
void Draw_legend(QPainter& painter, const ChangeProfileLayout& l, const QFontMetricsF& fm) {
    const double u = l.Unit();
    const double y = l.Legend_centre();
    double x = l.Label_left();

    // Centred half a width in, so that the diamond's left corner touches x. At a line spacing of
    // 18 it is 14.4 wide and its text starts 20.4 from the left.
    Draw_marker(painter, QPointF(x + MarkerHalf * u, y), u);
    x += 2 * MarkerHalf * u + u / 3;
    // Draw_marker leaves a white pen, which would make the text invisible on the white ground.
    painter.setPen(TextColour);
    x += Draw_centred_text(painter, fm, x, y, Legend_marker_text()) + LegendSpacing * u;

    Draw_whisker(painter, x, x + 1.6 * u, y, u);
    x += 1.6 * u + u / 3;
    painter.setPen(TextColour);
    x += Draw_centred_text(painter, fm, x, y, Legend_whisker_text()) + LegendSpacing * u;

    const QRectF swatch(x, y - 0.4 * u, 1.2 * u, 0.8 * u);
    // The thin outline gives the pale swatch a visible edge against the white.
    painter.setPen(QPen(CentreLineColour, SeparatorWidth * u));
    painter.setBrush(ChangeProfilePainter::Band_colour());
    painter.drawRect(swatch);
    x += swatch.width() + u / 3;
    painter.setPen(TextColour);
    Draw_centred_text(painter, fm, x, y, Legend_band_text());
}

void Draw_axis(QPainter& painter, const ChangeProfileLayout& l, const QFontMetricsF& fm) {
    const double u = l.Unit();
    const QRectF& plot = l.Plot_area();
    painter.setPen(QPen(Qt::black, AxisWidth * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // Each label is centred under its tick, so the outermost ones reach half their width past the
    // plot.
    for (const ProfileTick& tick : l.Ticks().Ticks) {
        const double x = l.X(tick.Tscore);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + l.Tick_length()));
        const QString text = QString::fromStdString(tick.Text);
        painter.drawText(QPointF(x - fm.horizontalAdvance(text) / 2, l.Tick_label_baseline()),
                         text);
    }
    const QString title = Axis_title();
    painter.drawText(
        QPointF(plot.center().x() - fm.horizontalAdvance(title) / 2, l.Axis_title_baseline()),
        title);
}

void Draw_rows(QPainter& painter, const ChangeProfile& profile, const ChangeProfileLayout& l,
               const QFont& font) {
    const QPaintDevice& device = *painter.device();
    const QFontMetricsF fm(font, &device);
    QFont italic = font;
    italic.setItalic(true);
    const double u = l.Unit();
    const QRectF& plot = l.Plot_area();
    const ChangeProfileData& data = profile.Data;

    painter.setPen(QPen(SeparatorColour, SeparatorWidth * u));
    // Starts at 1 because the lines go between rows: there is none above the first, and the axis
    // line closes the last.
    for (int row = 1; row < MeasureCount; ++row) {
        const double y = plot.top() + row * l.Row_height();
        painter.drawLine(QPointF(l.Label_left(), y), QPointF(plot.right(), y));
    }

    for (int row = 0; row < MeasureCount; ++row) {
        const ProfileRow& r = data.Rows[static_cast<std::size_t>(row)];
        const double y = l.Row_centre(row);
        painter.setFont(font);
        painter.setPen(TextColour);
        Draw_centred_text(
            painter, fm, l.Label_left(), y,
            fm.elidedText(QString::fromStdString(r.Label), Qt::ElideRight, l.Label_width()));
        // A row without a score shows its text in place of the interval and skips whisker, arrows,
        // marker and numbers.
        if (r.Missing) {
            painter.setFont(italic);
            painter.setPen(NotEnteredColour);
            Draw_centred_text(painter, QFontMetricsF(italic, &device), plot.left() + u / 2, y,
                              QString::fromStdString(r.MissingText));
            continue;
        }
        if (r.WhiskerShown) {
            Draw_whisker(painter, l.X(r.WhiskerLow), l.X(r.WhiskerHigh), y, u,
                         r.LowSide == AxisSide::Inside, r.HighSide == AxisSide::Inside);
        }
        // The list holds the marks of the whole profile, so each row picks out its own by index,
        // counted from 0. They follow the whisker so that they lie on top of it.
        for (const ProfileBeyondMarker& mark : data.Beyond) {
            if (mark.Row == row) Draw_beyond(painter, mark, l, y);
        }
        // Drawn after the whisker to stay uncovered. A score beyond the axis gets no diamond.
        if (r.TscoreSide == AxisSide::Inside) Draw_marker(painter, QPointF(l.X(r.Tscore), y), u);
        Draw_numbers(painter, r, l, fm, y);
    }
    // The last row may have left the italic font set, and Draw_axis draws with the current one.
    painter.setFont(font);
}

}  // namespace

ChangeProfilePainter::ChangeProfilePainter(ChangeProfile profile, QFont font)
    : profile_(std::move(profile)), font_(std::move(font)) {}

// Computed anew on each call, since the result depends on the device's metrics and the current
// options. Paint uses it too, so both agree for the same device and target.
ChangeProfileLayout ChangeProfilePainter::Layout(const QPaintDevice& device,
                                                 const QRectF& target) const {
    return ChangeProfileLayout(profile_, font_, device, target, options_);
}

double ChangeProfilePainter::Preferred_height(const QPaintDevice& device) const {
    return ChangeProfileLayout::Preferred_height(profile_, font_, device, options_);
}

void ChangeProfilePainter::Paint(QPainter& painter, const QRectF& target) const {
    // The painter must already be active, as its device is dereferenced here.
    const ChangeProfileLayout l = Layout(*painter.device(), target);
    const QFontMetricsF fm(font_, painter.device());
    const double u = l.Unit();
    const QRectF& plot = l.Plot_area();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Rows have a least height, so in a low target they can run past the bottom; the clip cuts
    // them there. Intersecting keeps a clip the caller has set.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.fillRect(target, Qt::white);

    if (l.Has_heading()) Draw_heading(painter, profile_, l, font_);
    // Needed without a heading too, when the painter still carries the caller's font.
    painter.setFont(font_);
    Draw_legend(painter, l, fm);
    if (l.Has_arrow_legend()) Draw_arrow_legend(painter, profile_.Data, l, fm);

    // The band and the centre line go under the rows so that no interval is hidden.
    painter.fillRect(QRectF(QPointF(l.X(40), plot.top()), QPointF(l.X(60), plot.bottom())),
                     Band_colour());
    // On an axis from 20 to 80 over a plot 600 wide, the line stands 300 from the left edge,
    // between band edges at 200 and 400.
    painter.setPen(QPen(CentreLineColour, CentreLineWidth * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(l.X(50), plot.top()), QPointF(l.X(50), plot.bottom()));

    Draw_rows(painter, profile_, l, font_);
    Draw_axis(painter, l, fm);
    painter.restore();
}

QFont ChangeProfilePainter::Default_font() {
    QFont font(QStringLiteral("Liberation Sans"));
    // The hint guides the choice of a substitute where the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    return font;
}

QColor ChangeProfilePainter::Marker_colour() { return {0x1b, 0x2a, 0x6b}; }

QColor ChangeProfilePainter::Band_colour() { return {0xdc, 0xdc, 0xdc}; }

}  // namespace norav
