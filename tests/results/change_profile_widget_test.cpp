/*
 * Draws the change profile widget without showing it and checks what it tells the user, as pixels
 * and as accessible text. One pixel in the marker colour stands for a drawn profile, while the
 * accessible description must carry the same scores in words. The widget is followed from its
 * empty state through a profile and back, and its size hints are compared at two font sizes.
 */
#include "results/change_profile_widget.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "profile_samples.hpp"
#include "results/change_profile_painter.hpp"
#include "results/change_profile_texts.hpp"

namespace norav::tests {
namespace {

using tests::Sample_profile;

// The match is exact, so an edge pixel blended by antialiasing does not count; a marker needs at
// least one solid pixel of its fill.
bool Shows_a_marker(ChangeProfileWidget& widget) {
    const QImage image = widget.grab().toImage();
    const QColor fill = ChangeProfilePainter::Marker_colour();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == fill) return true;
        }
    }
    return false;
}

TEST(ChangeProfileWidget, ShowsAHintBeforeTheFirstCompute) {
    ChangeProfileWidget widget;
    widget.resize(widget.sizeHint());
    EXPECT_EQ(widget.accessibleName(), QStringLiteral("Change profile"));
    EXPECT_EQ(widget.accessibleDescription(), No_profile_text());
    EXPECT_FALSE(widget.Profile());
    EXPECT_FALSE(Shows_a_marker(widget));
}

TEST(ChangeProfileWidget, ShowsTheLatestProfileAndDescribesIt) {
    ChangeProfileWidget widget;
    widget.resize(widget.sizeHint());
    widget.Set_profile(Sample_profile());
    ASSERT_TRUE(widget.Profile());
    EXPECT_TRUE(Shows_a_marker(widget));
    const QString description = widget.accessibleDescription();
    EXPECT_TRUE(
        description.contains(QStringLiteral("Story Immediate: T score 44, 95% limits 41 to 46")));
    EXPECT_TRUE(description.contains(QStringLiteral("Figure Immediate: retest not entered")));
    EXPECT_TRUE(description.contains(QStringLiteral("Computed: 2024-03-07 14:05:09")));

    widget.Clear_profile();
    EXPECT_FALSE(widget.Profile());
    EXPECT_EQ(widget.accessibleDescription(), No_profile_text());
    EXPECT_FALSE(Shows_a_marker(widget));
}

TEST(ChangeProfileWidget, SizeHintsFollowTheFont) {
    ChangeProfileWidget widget;
    QFont small = widget.font();
    small.setPixelSize(10);
    widget.setFont(small);
    const QSize smallHint = widget.sizeHint();
    QFont large = small;
    large.setPixelSize(20);
    widget.setFont(large);
    // Doubling the font must widen the hint by more than half; exact doubling is not asked, since
    // font metrics round and margins need not scale.
    EXPECT_GT(widget.sizeHint().width(), smallHint.width() * 3 / 2);
    EXPECT_LE(widget.minimumSizeHint().width(), widget.sizeHint().width());
}

}  // namespace
}  // namespace norav::tests
