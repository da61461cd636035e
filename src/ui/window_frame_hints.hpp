#pragma once

class QWidget;

namespace norav {

// Asks the window manager for a frame with a title bar and a border but no system menu and no
// minimize, maximize or close button, and for no function but moving. Qt's window flags cannot
// ask that on X11: without a button flag Qt leaves every function to the window manager, which
// then offers its buttons. Does nothing on other window systems. Call from the window's
// showEvent, when the native window exists and is not yet mapped.
void Ask_for_bare_title_bar(QWidget& window);

}  // namespace norav
