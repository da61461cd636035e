#include "ui/window_placement.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace norav::tests {
namespace {

// The offset of a second instance moves the centred window; one too large for the screen stops
// at its edge. The windows of the first instance (no offset) are checked with the program's own.
TEST(WindowPlacement, TheOffsetMovesTheWindowWithinTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QPoint Offset;
        QPoint ExpectedCentreShift;  // from the centre of the screen's available area
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{32, 32}, {32, 32}},
        {{-64, 96}, {-64, 96}},
    };
    for (const auto& c : cases) {
        Set_placement_offset(c.Offset);
        QWidget window;
        window.setFixedSize(300, 200);
        Centre_on_screen(window);
        EXPECT_EQ(window.frameGeometry().center(), area.center() + c.ExpectedCentreShift)
            << c.Offset.x() << "," << c.Offset.y();
    }
    Set_placement_offset(area.bottomRight());
    QWidget far;
    far.setFixedSize(300, 200);
    Centre_on_screen(far);
    EXPECT_EQ(far.frameGeometry().bottomRight(), area.bottomRight());
    Set_placement_offset({});
}

}  // namespace
}  // namespace norav::tests
