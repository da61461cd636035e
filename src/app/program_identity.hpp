#pragma once

#include <QIcon>
#include <QString>

namespace norav {

// The id of the program's desktop entry ("org.norav.Zorevudo"), without ".desktop".
QString Desktop_entry_id();

// The program's icon in the sizes that the window system is offered: the rendered files of the
// package as they are, the sizes between drawn from its scalable drawing.
QIcon Program_icon();

// Tells the window system which desktop entry the windows belong to, so that docks and task bars
// group them under its name and icon: the application name, which X11 shows as the windows' class
// (the desktop entry's StartupWMClass), the desktop entry's id, which Wayland takes as the
// application id, and the icon of every window. Call once the QApplication exists and before the
// first window is created.
void Set_program_identity();

}  // namespace norav
