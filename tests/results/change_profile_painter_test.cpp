#include "results/change_profile_painter.hpp"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pdf_text.hpp"
#include "profile_samples.hpp"
#include "results/change_profile_texts.hpp"
#include "scoring/compute_command.hpp"
#include "ui/plain_text.hpp"

namespace norav::tests {
namespace {

using tests::ComputeSample;
using tests::Sample_profile;
using tests::Sample_time;

const QSize LogicalSize(800, 560);

struct Rendered {
    QImage image;
    ChangeProfileLayout layout;
    qreal ratio;
};

// Draws the profile into `target` of an image filled with magenta, so that untouched pixels show.
Rendered Render(const ChangeProfile& profile, qreal ratio, QRectF target = {},
                QSize logical = LogicalSize) {
    // The image has ratio times as many pixels each way, and its device pixel ratio lets the
    // painter work in logical units: 800 by 560 becomes 1600 by 1120 pixels at ratio 2.
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    // A null rectangle, the default, stands for the whole image.
    if (target.isNull()) target = QRectF(QPointF(0, 0), logical);
    const ChangeProfilePainter painter(profile, ChangeProfilePainter::Default_font());
    {
        QPainter qp(&image);
        painter.Paint(qp, target);
    }
    return {image, painter.Layout(image, target), ratio};
}

// Bluish and not pale: black, grey and the magenta fill fail because their blue does not exceed
// their red, and a light blue with red at 200 fails the second condition.
bool Is_marker(QRgb c) { return qBlue(c) - qRed(c) > 30 && qRed(c) < 110; }
// All three channels must be low, so a marker pixel with blue at 90 or more is not dark. The
// whisker tests rely on the two colours staying apart.
bool Is_dark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }

// Rounds down to the pixel that contains the position: 10.7 at ratio 2 is 21.4, so pixel 21.
int Pixel(const Rendered& r, double logical) {
    return static_cast<int>(std::floor(logical * r.ratio));
}

// Horizontal extent, in logical units, of the pixels that pass `test` in rows y0..y1 (logical)
// and columns x0..x1 (logical); nullopt when there are none.
template <typename Test>
std::optional<std::pair<double, double>> Span(const Rendered& r, double x0, double x1, double y0,
                                              double y1, Test test) {
    // The two ends may come from different rows, so the result is the outermost extent and gaps
    // inside it are not seen. Columns are held to the image but rows are not, so y0 and y1 must
    // lie inside it.
    int lo = -1;
    int hi = -1;
    for (int y = Pixel(r, y0); y <= Pixel(r, y1); ++y) {
        for (int x = std::max(0, Pixel(r, x0)); x <= std::min(r.image.width() - 1, Pixel(r, x1));
             ++x) {
            if (!test(r.image.pixel(x, y))) continue;
            if (lo < 0 || x < lo) lo = x;
            hi = std::max(hi, x);
        }
    }
    if (lo < 0) return std::nullopt;
    // hi + 1 is the right edge of the last pixel, so a single pixel at 20 with ratio 2 spans 10.0
    // to 10.5 instead of having no width.
    return std::make_pair(lo / r.ratio, (hi + 1) / r.ratio);
}

// Centres, in logical units, of the runs of dark pixels along one pixel row.
std::vector<double> Dark_runs(const Rendered& r, double y, double x0, double x1) {
    std::vector<double> centres;
    const int row = Pixel(r, y);
    int start = -1;
    // The step past the last column counts as not dark, without reading a pixel, so that a run
    // reaching the end is still closed and recorded.
    for (int x = Pixel(r, x0); x <= Pixel(r, x1) + 1; ++x) {
        const bool dark = x <= Pixel(r, x1) && Is_dark(r.image.pixel(x, row));
        if (dark && start < 0) start = x;
        if (!dark && start >= 0) {
            // x is the first column after the run: dark pixels 20 to 22 give (20 + 23) / 2 = 21.5,
            // which is then divided by the ratio.
            centres.push_back((start + x) / 2.0 / r.ratio);
            start = -1;
        }
    }
    return centres;
}

// The parameter is the device pixel ratio, so each of these tests runs on an ordinary and on a
// doubled picture.
class ProfilePicture : public ::testing::TestWithParam<qreal> {};

TEST_P(ProfilePicture, MarkerAndWhiskerSitOnTheirTScores) {
    const ChangeProfile profile = Sample_profile();
    const Rendered r = Render(profile, GetParam());
    const ChangeProfileLayout& l = r.layout;
    const double u = l.Unit();
    const QRectF& plot = l.Plot_area();
    for (int row = 0; row < MeasureCount; ++row) {
        const ChangeProfileRow& p = profile.Rows[static_cast<std::size_t>(row)];
        if (p.Missing) continue;
        SCOPED_TRACE(p.Label.toStdString());
        const double y = l.Row_centre(row);

        const auto marker =
            Span(r, plot.left() - u, plot.right() + u, y - 0.3 * u, y + 0.3 * u, Is_marker);
        ASSERT_TRUE(marker);
        EXPECT_NEAR((marker->first + marker->second) / 2, l.X(p.Tscore), 1.0);

        // Above the whisker's line only its end caps are dark.
        const std::vector<double> caps = Dark_runs(r, y - 0.2 * u, plot.left(), plot.right());
        ASSERT_EQ(caps.size(), 2u);
        EXPECT_NEAR(caps[0], l.X(p.TscoreLow), 1.0);
        EXPECT_NEAR(caps[1], l.X(p.TscoreHigh), 1.0);

        // The line joins the caps: dark between the left cap and the marker.
        const double between = (l.X(p.TscoreLow) + marker->first) / 2;
        EXPECT_TRUE(Is_dark(r.image.pixel(Pixel(r, between), Pixel(r, y))));
    }
}

TEST_P(ProfilePicture, MissingMeasureShowsNotEnteredAndNoInterval) {
    const ChangeProfile profile = Sample_profile();
    const Rendered r = Render(profile, GetParam());
    const ChangeProfileLayout& l = r.layout;
    const double u = l.Unit();
    const QRectF& plot = l.Plot_area();
    QFont italic = ChangeProfilePainter::Default_font();
    italic.setItalic(true);
    // Figure Immediate has its test score alone, Story Delayed its retest score alone.
    EXPECT_EQ(profile.Rows[0].MissingText, QStringLiteral("retest not entered"));
    EXPECT_EQ(profile.Rows[3].MissingText, QStringLiteral("test not entered"));
    for (const int row : {0, 3}) {
        const double textEnd =
            plot.left() + u / 2 +
            QFontMetricsF(italic, &r.image)
                .horizontalAdvance(profile.Rows[static_cast<std::size_t>(row)].MissingText);
        const double top = plot.top() + row * l.Row_height() + 1;
        const double bottom = top + l.Row_height() - 2;
        EXPECT_FALSE(Span(r, 0, LogicalSize.width() - 1, top, bottom, Is_marker));
        // The text's pixels, then nothing dark up to the plot's end.
        const auto text = Span(r, plot.left(), plot.right(), top, bottom, Is_dark);
        ASSERT_TRUE(text);
        EXPECT_GE(text->first, plot.left() + u / 2 - 1);
        EXPECT_LE(text->second, textEnd + 1);
    }
}

TEST_P(ProfilePicture, BandFrom40To60AndLineAt50) {
    const Rendered r = Render(Sample_profile(), GetParam());
    const ChangeProfileLayout& l = r.layout;
    // This row's interval ends at 30.1, which leaves the background bare at 35, 45, 50, 55 and 65,
    // where it is read below.
    const int y = Pixel(r, l.Row_centre(6));  // Speed Info Processing: 22.4 to 30.1
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(45)), y)), ChangeProfilePainter::Band_colour());
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(55)), y)), ChangeProfilePainter::Band_colour());
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(35)), y)), QColor(Qt::white));
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(65)), y)), QColor(Qt::white));
    // Only an upper bound on red is asked of the line at 50, so its exact shade may change.
    EXPECT_LT(qRed(r.image.pixel(Pixel(r, l.X(50)), y)), 0xc0);
}

INSTANTIATE_TEST_SUITE_P(ChangeProfilePainter, ProfilePicture, ::testing::Values(1.0, 2.0));

TEST(ChangeProfilePainter, AxisWidensForALimitBelow20) {
    ComputeSample c;
    // Set takes the T score first, then the low and the high limit. The low limit 12 moves the
    // axis down to the next multiple of ten, 10, while the high end keeps its default 80.
    c.Set(3, 15, 12, 18);
    const ChangeProfile profile = Make_change_profile(c.scores, c.results, {}, Sample_time());
    const Rendered r = Render(profile, 1);
    const ChangeProfileLayout& l = r.layout;
    EXPECT_EQ(l.Axis().Low, 10);
    EXPECT_EQ(l.Axis().High, 80);
    // The axis' ends fall exactly on the plot's sides, which is why other tests can use
    // plot.left() and plot.right() in their place.
    EXPECT_DOUBLE_EQ(l.X(10), l.Plot_area().left());
    EXPECT_DOUBLE_EQ(l.X(80), l.Plot_area().right());

    const double y = l.Row_centre(2);
    const std::vector<double> caps =
        Dark_runs(r, y - 0.2 * l.Unit(), l.Plot_area().left(), l.Plot_area().right());
    ASSERT_EQ(caps.size(), 2u);
    EXPECT_NEAR(caps[0], l.X(12), 1.0);
    EXPECT_NEAR(caps[1], l.X(18), 1.0);
}

// Speed of Information Processing from 120 to 0 (T -89, limits -239 to -168) beside the sample's
// other measures.
ChangeProfile Speed_extreme_profile(const std::vector<std::string>& notes = {}) {
    ComputeSample c = Sample_measures();
    // The extreme scores go through the real computation, and its three values then replace the
    // sample's seventh measure.
    const TChangeResult speed = Compute_measure(7, 120, 0);
    c.Set(7, speed.Tscore, speed.TscoreLow, speed.TscoreHigh);
    return Make_change_profile(c.scores, c.results, notes, Sample_time());
}

TEST(ChangeProfilePainter, AFarOutValueIsAnArrowAtTheAxisEndAndTheOthersKeepTheirRoom) {
    const ChangeProfile profile = Speed_extreme_profile();
    const Rendered r = Render(profile, 2);
    const ChangeProfileLayout& l = r.layout;
    const double u = l.Unit();
    const QRectF& plot = l.Plot_area();
    EXPECT_EQ(l.Axis().Low, 10);
    EXPECT_EQ(l.Axis().High, 80);
    EXPECT_EQ(l.Ticks().Ticks.front().Text, "10");
    EXPECT_EQ(l.Ticks().Ticks.back().Text, "80");

    // The speed row: no diamond, but an arrow of the marker's colour whose tip sits on the axis'
    // low end, nothing else in the plot and its numbers in the column right of it.
    const double y = l.Row_centre(6);
    const auto arrow = Span(r, plot.left() - u, plot.right(), y - 0.1 * u, y + 0.1 * u, Is_marker);
    ASSERT_TRUE(arrow);
    EXPECT_NEAR(arrow->first, plot.left(), 0.2 * u);
    EXPECT_LE(arrow->second, plot.left() + 0.8 * u);
    EXPECT_FALSE(Span(r, plot.left() + 0.8 * u, plot.right(), y - 0.5 * u, y + 0.5 * u, Is_dark));
    EXPECT_FALSE(
        Span(r, l.Label_left() + l.Label_width(), plot.left(), y - 0.5 * u, y + 0.5 * u, Is_dark));
    const auto digits =
        Span(r, l.Numbers_left(), LogicalSize.width() - 1, y - 0.5 * u, y + 0.5 * u, Is_dark);
    ASSERT_TRUE(digits);
    EXPECT_NEAR(digits->first, l.Numbers_left(), 0.3 * u);

    // Every other entered row keeps a whisker wider than a line spacing, where the axis stretched
    // to -250 gave it a few pixels.
    for (const int row : {1, 2, 4, 5}) {
        const ChangeProfileRow& p = profile.Rows[static_cast<std::size_t>(row)];
        SCOPED_TRACE(p.Label.toStdString());
        EXPECT_GT(l.X(p.TscoreHigh) - l.X(p.TscoreLow), u);
        const double cy = l.Row_centre(row);
        const std::vector<double> caps = Dark_runs(r, cy - 0.2 * u, plot.left(), plot.right());
        ASSERT_EQ(caps.size(), 2u);
        EXPECT_NEAR(caps[0], l.X(p.TscoreLow), 1.0);
        EXPECT_NEAR(caps[1], l.X(p.TscoreHigh), 1.0);
    }
}

TEST(ChangeProfilePainter, AWhiskerPastTheAxisIsClippedAtItsEnd) {
    ComputeSample c;
    c.Set(3, 14, 6.5, 21);   // the low limit beyond the axis' low end
    c.Set(5, 86, 79, 95.5);  // the high limit beyond the high end
    const ChangeProfile profile = Make_change_profile(c.scores, c.results, {}, Sample_time());
    const Rendered r = Render(profile, 2);
    const ChangeProfileLayout& l = r.layout;
    const double u = l.Unit();
    const QRectF& plot = l.Plot_area();
    EXPECT_EQ(l.Axis().Low, 10);
    EXPECT_EQ(l.Axis().High, 90);

    // Each whisker runs to the axis' end and no further, and keeps the cap of its inside limit;
    // a black arrow (no marker's colour) stands at the clipped end.
    const double low = l.Row_centre(2);
    const auto lowLine =
        Span(r, plot.left() - 0.15 * u, plot.right() + u, low, low, Is_dark);  // not the digits
    ASSERT_TRUE(lowLine);
    EXPECT_NEAR(lowLine->first, plot.left(), 0.2 * u);  // the arrow's tip, softened by its outline
    EXPECT_TRUE(Is_dark(r.image.pixel(Pixel(r, l.X(21)), Pixel(r, low - 0.2 * u))));  // its cap
    EXPECT_TRUE(Is_dark(r.image.pixel(Pixel(r, plot.left() + 0.5 * u), Pixel(r, low))));
    const auto lowMarker =
        Span(r, plot.left() - u, plot.right(), low - 0.3 * u, low + 0.3 * u, Is_marker);
    ASSERT_TRUE(lowMarker);
    EXPECT_NEAR((lowMarker->first + lowMarker->second) / 2, l.X(14), 1.0);

    const double high = l.Row_centre(4);
    const auto highLine = Span(r, plot.left() - u, plot.right() + 0.15 * u, high, high, Is_dark);
    ASSERT_TRUE(highLine);
    EXPECT_NEAR(highLine->second, plot.right(), 0.2 * u);
    EXPECT_TRUE(Is_dark(r.image.pixel(Pixel(r, plot.right() - 0.5 * u), Pixel(r, high))));
    // Nothing stands outside the axis' ends: the numbers are in their column.
    EXPECT_FALSE(Span(r, plot.left() - 2 * u, plot.left() - 0.15 * u, low - 0.4 * u, low + 0.4 * u,
                      Is_dark));
    EXPECT_FALSE(Span(r, plot.right() + 0.15 * u, l.Numbers_left() - 0.15 * u, high - 0.4 * u,
                      high + 0.4 * u, Is_dark));
}

// Which pixels of a box are drawn at all, whatever their colour: the arrow's shape.
std::vector<bool> Ink_mask(const Rendered& r, const QRectF& box) {
    std::vector<bool> mask;
    for (int y = Pixel(r, box.top()); y <= Pixel(r, box.bottom()); ++y) {
        for (int x = Pixel(r, box.left()); x <= Pixel(r, box.right()); ++x) {
            const QRgb c = r.image.pixel(x, y);
            mask.push_back(qGray(c) < 160);
        }
    }
    return mask;
}

// A T score beyond the axis and a limit beyond it are told apart by shape: the same box at the
// axis' low end holds a solid triangle for the one and an open chevron for the other, and so it
// does in greyscale.
TEST(ChangeProfilePainter, TheTscoresArrowAndALimitsArrowDifferInShape) {
    ComputeSample c;
    c.Set(2, 5, 2, 8);      // Figure Delayed: all of it below the axis' floor
    c.Set(3, 14, 6.5, 21);  // Story Immediate: the low limit alone below
    const ChangeProfile profile = Make_change_profile(c.scores, c.results, {}, Sample_time());
    EXPECT_TRUE(profile.Data.TscoreArrowShown);
    EXPECT_TRUE(profile.Data.LimitArrowShown);
    const Rendered r = Render(profile, 2);
    const ChangeProfileLayout& l = r.layout;
    const double u = l.Unit();
    ASSERT_EQ(l.Axis().Low, 10);
    const auto box = [&](int row) {
        const double y = l.Row_centre(row);
        return QRectF(l.Plot_area().left(), y - 0.35 * u, 0.7 * u, 0.7 * u);
    };
    const std::vector<bool> tscore = Ink_mask(r, box(1));
    const std::vector<bool> limit = Ink_mask(r, box(2));
    ASSERT_EQ(tscore.size(), limit.size());
    int tscoreInk = 0;
    int limitInk = 0;
    int differing = 0;
    for (std::size_t i = 0; i < tscore.size(); ++i) {
        tscoreInk += tscore[i];
        limitInk += limit[i];
        differing += tscore[i] != limit[i];
    }
    // The triangle fills a good part of its box, the chevron's strokes and the whisker's line
    // another part: a fifth of the box at least differs.
    EXPECT_GT(tscoreInk, 0.25 * static_cast<double>(tscore.size()));
    EXPECT_GT(limitInk, 0);
    EXPECT_GT(differing, 0.2 * static_cast<double>(tscore.size()));
    // Inside the triangle, off the whisker's line: ink for the T score, none for the limit.
    const QPointF inside(l.Plot_area().left() + 0.55 * u, 0.12 * u);
    EXPECT_LT(qGray(r.image.pixel(Pixel(r, inside.x()), Pixel(r, l.Row_centre(1) + inside.y()))),
              160);
    EXPECT_GE(qGray(r.image.pixel(Pixel(r, inside.x()), Pixel(r, l.Row_centre(2) + inside.y()))),
              160);
    // The legend's second line explains both arrows.
    ASSERT_TRUE(l.Has_arrow_legend());
    EXPECT_GT(l.Arrow_legend_centre(), l.Legend_centre());
    EXPECT_LT(l.Arrow_legend_centre(), l.Plot_area().top());
    EXPECT_FALSE(Render(Sample_profile(), 1).layout.Has_arrow_legend());
}

// Each entered row's numbers stand in their column right of the plot, where neither the band nor
// the centre line runs; a missing row has none.
TEST(ChangeProfilePainter, EveryRowsNumbersInTheirOwnColumn) {
    const ChangeProfile profile = Sample_profile();
    const Rendered r = Render(profile, 1);
    const ChangeProfileLayout& l = r.layout;
    const double u = l.Unit();
    EXPECT_GT(l.Numbers_left(), l.Plot_area().right() + u);
    for (int row = 0; row < MeasureCount; ++row) {
        const ChangeProfileRow& p = profile.Rows[static_cast<std::size_t>(row)];
        SCOPED_TRACE(p.Label.toStdString());
        const double y = l.Row_centre(row);
        const auto written = Span(r, l.Plot_area().right() + 0.2 * u, LogicalSize.width() - 1,
                                  y - 0.5 * u, y + 0.5 * u, Is_dark);
        EXPECT_EQ(written.has_value(), !p.Missing);
        if (written) {
            EXPECT_GE(written->first, l.Numbers_left() - 0.1 * u);
        }
        // The centre line runs whole through every row.
        EXPECT_LT(qRed(r.image.pixel(Pixel(r, l.X(50)), Pixel(r, y - 0.45 * u))), 0xc0);
    }
}

TEST(ChangeProfilePainter, LayoutIsTheSameInLogicalUnitsAtAnyPixelRatio) {
    const Rendered one = Render(Sample_profile(), 1);
    const Rendered two = Render(Sample_profile(), 2);
    // Ratio 2 doubles the pixels but not the logical size, so the lengths must be equal, not
    // doubled.
    EXPECT_DOUBLE_EQ(two.layout.Unit(), one.layout.Unit());
    EXPECT_DOUBLE_EQ(two.layout.X(43.59), one.layout.X(43.59));
    EXPECT_DOUBLE_EQ(two.layout.Row_centre(2), one.layout.Row_centre(2));
}

TEST(ChangeProfilePainter, LengthsGrowWithTheDevicesResolution) {
    const ChangeProfilePainter painter(Sample_profile(), ChangeProfilePainter::Default_font());
    QImage screen(10, 10, QImage::Format_RGB32);
    QImage print(10, 10, QImage::Format_RGB32);
    screen.setDotsPerMeterX(3780);  // 96 dpi
    screen.setDotsPerMeterY(3780);
    print.setDotsPerMeterX(11811);  // 300 dpi
    print.setDotsPerMeterY(11811);
    // 300 / 96 is 3.125, and the tolerance lets the measured ratio lie between 2.875 and 3.375.
    const double ratio = painter.Layout(print, QRectF(0, 0, 2400, 3000)).Unit() /
                         painter.Layout(screen, QRectF(0, 0, 800, 1000)).Unit();
    EXPECT_NEAR(ratio, 300.0 / 96.0, 0.25);
    EXPECT_NEAR(painter.Preferred_height(print) / painter.Preferred_height(screen), 300.0 / 96.0,
                0.25);
}

TEST(ChangeProfilePainter, DrawsOnlyInsideItsTarget) {
    const QRectF target(60, 40, 620, 440);
    const Rendered r = Render(Sample_profile(), 1, target);
    for (int y = 0; y < r.image.height(); ++y) {
        for (int x = 0; x < r.image.width(); ++x) {
            // The pixel's centre decides, so the edges are clear: column 59 (59.5) is outside the
            // target and column 60 (60.5) inside. The comparison works both ways: every pixel
            // inside must be painted and none outside.
            const bool inside = target.contains(QPointF(x + 0.5, y + 0.5));
            ASSERT_EQ(QColor(r.image.pixel(x, y)) != QColor(Qt::magenta), inside)
                << "pixel " << x << ", " << y;
        }
    }
}

TEST(ChangeProfilePainter, HeadingLinesComeBeforeTheRows) {
    const ChangeProfilePainter withNotes(Sample_profile(), ChangeProfilePainter::Default_font());
    const ChangeProfilePainter without(Sample_profile({}), ChangeProfilePainter::Default_font());
    const QImage image(10, 10, QImage::Format_RGB32);
    const QRectF target(QPointF(0, 0), LogicalSize);
    const ChangeProfileLayout a = withNotes.Layout(image, target);
    const ChangeProfileLayout b = without.Layout(image, target);
    EXPECT_TRUE(a.Has_notes_line());
    EXPECT_LT(a.Title_baseline(), a.Computed_baseline());
    EXPECT_LT(a.Computed_baseline(), a.Notes_baseline());
    EXPECT_LT(a.Notes_baseline(), a.Legend_centre());
    EXPECT_LT(a.Legend_centre(), a.Plot_area().top());
    EXPECT_FALSE(b.Has_notes_line());
    // Without notes the heading has one line fewer, and the plot moves up into the room.
    EXPECT_LT(b.Plot_area().top(), a.Plot_area().top());
}

TEST(ChangeProfilePainter, TicksSpreadOutOnANarrowWideAxis) {
    ComputeSample c;
    // These limits push the axis to its bounds on both sides, 10 and 90, which makes nine ticks at
    // a step of 10.
    c.Set(3, 50, -31, 131);
    const ChangeProfile profile = Make_change_profile(c.scores, c.results, {}, Sample_time());
    const ChangeProfilePainter painter(profile, ChangeProfilePainter::Default_font());
    const QImage image(10, 10, QImage::Format_RGB32);
    EXPECT_EQ(painter.Layout(image, QRectF(0, 0, 2000, 600)).Tick_step(), 10);
    // The axis stops at 10 to 90, so the plot must be narrower than it once had to be.
    const ChangeProfileLayout narrow = painter.Layout(image, QRectF(0, 0, 300, 600));
    // The step may be any larger multiple of ten; at 20, for instance, the ticks would be 20, 40,
    // 60 and 80.
    EXPECT_GT(narrow.Tick_step(), 10);
    EXPECT_EQ(std::fmod(narrow.Tick_step(), 10), 0);
    // The ticks drawn are the data's for that spacing.
    for (const ProfileTick& tick : narrow.Ticks().Ticks) {
        EXPECT_EQ(std::fmod(tick.Tscore, narrow.Tick_step()), 0);
        EXPECT_EQ(QString::fromStdString(tick.Text), ChangeProfileLayout::Tick_text(tick.Tscore));
    }
}

// The picture's words read back from a PDF: each measure's T score and limits on its row, a
// far-out value's among them, and the legend of its arrow.
TEST(ChangeProfilePainter, WordsOfAFarOutValueAndTheNumbersInAPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        const ChangeProfilePainter painter(Speed_extreme_profile(),
                                           ChangeProfilePainter::Default_font());
        QPainter qp(&writer);
        painter.Paint(qp, QRectF(0, 0, writer.width(), painter.Preferred_height(writer)));
    }
    const std::vector<PdfPage> pages = Read_pdf(path);
    ASSERT_EQ(pages.size(), 1u);
    std::map<QString, QStringList> rows;  // the words of each line, by its first two
    QStringList all;
    for (const PdfLine& line : pages[0].Lines) {
        const QStringList words = line.Texts();
        all << words;
        if (words.size() >= 2) rows[words[0] + QLatin1Char(' ') + words[1]] = words;
    }
    EXPECT_FALSE(all.contains(QStringLiteral("-250")));
    EXPECT_TRUE(all.contains(QStringLiteral("10")));
    const QString words = all.join(QLatin1Char(' '));
    EXPECT_TRUE(words.contains(From_view(ProfileLegendTscoreArrowText)));
    EXPECT_FALSE(words.contains(From_view(ProfileLegendLimitArrowText)));
    const QStringList speed = rows[QStringLiteral("Speed Info")];
    const QStringList story = rows[QStringLiteral("Story Immediate")];
    EXPECT_EQ(speed.count(QStringLiteral("-89")), 1) << speed.join(' ').toStdString();
    EXPECT_TRUE(speed.join(' ').endsWith(QStringLiteral("-89 (-239 to -168)")))
        << speed.join(' ').toStdString();
    EXPECT_TRUE(story.join(' ').endsWith(QStringLiteral("44 (41 to 46)")))
        << story.join(' ').toStdString();
}

}  // namespace
}  // namespace norav::tests
