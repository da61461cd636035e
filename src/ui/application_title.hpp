#pragma once

#include <QString>

namespace norav {

// The title of the program's error boxes: the executable's file name cut at its first full
// stop, every letter after the first in lower case ("NORAV_Zorevudo" gives "Norav_zorevudo").
QString Application_title_for(const QString& executableFileName);

// The title for the running executable.
QString Application_title();

}  // namespace norav
