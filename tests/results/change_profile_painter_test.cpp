#include "results/change_profile_painter.hpp"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <vector>

#include "profile_samples.hpp"
#include "results/change_profile_texts.hpp"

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
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    if (target.isNull()) target = QRectF(QPointF(0, 0), logical);
    const ChangeProfilePainter painter(profile, ChangeProfilePainter::Default_font());
    {
        QPainter qp(&image);
        painter.Paint(qp, target);
    }
    return {image, painter.Layout(image, target), ratio};
}

bool Is_marker(QRgb c) { return qBlue(c) - qRed(c) > 30 && qRed(c) < 110; }
bool Is_dark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }

int Pixel(const Rendered& r, double logical) {
    return static_cast<int>(std::floor(logical * r.ratio));
}

// Horizontal extent, in logical units, of the pixels that pass `test` in rows y0..y1 (logical)
// and columns x0..x1 (logical); nullopt when there are none.
template <typename Test>
std::optional<std::pair<double, double>> Span(const Rendered& r, double x0, double x1, double y0,
                                              double y1, Test test) {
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
    return std::make_pair(lo / r.ratio, (hi + 1) / r.ratio);
}

// Centres, in logical units, of the runs of dark pixels along one pixel row.
std::vector<double> Dark_runs(const Rendered& r, double y, double x0, double x1) {
    std::vector<double> centres;
    const int row = Pixel(r, y);
    int start = -1;
    for (int x = Pixel(r, x0); x <= Pixel(r, x1) + 1; ++x) {
        const bool dark = x <= Pixel(r, x1) && Is_dark(r.image.pixel(x, row));
        if (dark && start < 0) start = x;
        if (!dark && start >= 0) {
            centres.push_back((start + x) / 2.0 / r.ratio);
            start = -1;
        }
    }
    return centres;
}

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
    const double textEnd =
        plot.left() + u / 2 + QFontMetricsF(italic, &r.image).horizontalAdvance(Not_entered_text());

    for (const int row : {0, 3}) {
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
    const int y = Pixel(r, l.Row_centre(6));  // Speed Info Processing: 22.4 to 30.1
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(45)), y)), ChangeProfilePainter::Band_colour());
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(55)), y)), ChangeProfilePainter::Band_colour());
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(35)), y)), QColor(Qt::white));
    EXPECT_EQ(QColor(r.image.pixel(Pixel(r, l.X(65)), y)), QColor(Qt::white));
    EXPECT_LT(qRed(r.image.pixel(Pixel(r, l.X(50)), y)), 0xc0);
}

INSTANTIATE_TEST_SUITE_P(ChangeProfilePainter, ProfilePicture, ::testing::Values(1.0, 2.0));

TEST(ChangeProfilePainter, AxisWidensForALimitBelow20) {
    ComputeSample c;
    c.Set(3, 2, -5, 8);
    const ChangeProfile profile = Make_change_profile(c.scores, c.results, {}, Sample_time());
    const Rendered r = Render(profile, 1);
    const ChangeProfileLayout& l = r.layout;
    EXPECT_EQ(l.Axis().Low, -10);
    EXPECT_EQ(l.Axis().High, 80);
    EXPECT_DOUBLE_EQ(l.X(-10), l.Plot_area().left());
    EXPECT_DOUBLE_EQ(l.X(80), l.Plot_area().right());

    const double y = l.Row_centre(2);
    const std::vector<double> caps =
        Dark_runs(r, y - 0.2 * l.Unit(), l.Plot_area().left(), l.Plot_area().right());
    ASSERT_EQ(caps.size(), 2u);
    EXPECT_NEAR(caps[0], l.X(-5), 1.0);
    EXPECT_NEAR(caps[1], l.X(8), 1.0);
}

TEST(ChangeProfilePainter, LayoutIsTheSameInLogicalUnitsAtAnyPixelRatio) {
    const Rendered one = Render(Sample_profile(), 1);
    const Rendered two = Render(Sample_profile(), 2);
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
    EXPECT_LT(b.Plot_area().top(), a.Plot_area().top());
}

TEST(ChangeProfilePainter, TicksSpreadOutOnANarrowWideAxis) {
    ComputeSample c;
    c.Set(3, 50, -31, 131);
    const ChangeProfile profile = Make_change_profile(c.scores, c.results, {}, Sample_time());
    const ChangeProfilePainter painter(profile, ChangeProfilePainter::Default_font());
    const QImage image(10, 10, QImage::Format_RGB32);
    EXPECT_EQ(painter.Layout(image, QRectF(0, 0, 2000, 600)).Tick_step(), 10);
    const ChangeProfileLayout narrow = painter.Layout(image, QRectF(0, 0, 420, 600));
    EXPECT_GT(narrow.Tick_step(), 10);
    EXPECT_EQ(std::fmod(narrow.Tick_step(), 10), 0);
}

}  // namespace
}  // namespace norav::tests
