#pragma once

class QWidget;

namespace norav {

// Centres the window's frame (title bar and border included) on the available area of its
// screen: at once, with the frame as far as it is known, and again when the window is first
// shown, once the window manager has framed it and reported the frame's size.
void Centre_on_screen(QWidget& window);

}  // namespace norav
