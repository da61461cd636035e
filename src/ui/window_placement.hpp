#pragma once

#include <QPoint>

class QWidget;

namespace norav {

// Centres the window's frame (title bar and border included) on the available area of its
// screen, moved by the placement offset: at once, with the frame as far as it is known, and again
// when the window is first shown, once the window manager has framed it and reported the frame's
// size. The frame is kept inside the available area.
void Centre_on_screen(QWidget& window);

// The offset from the centre for every window placed from now on (none at first): a second
// instance of the program sets one, so that its windows do not hide the first one's exactly.
void Set_placement_offset(QPoint offset);

}  // namespace norav
