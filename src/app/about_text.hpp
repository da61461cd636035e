#pragma once

#include <QString>

namespace norav {

// The About box of both windows: title, version, licence, the method's reference and the build
// (compiler, Qt, system and processor, the width of the extended type the statistics are
// computed in).
QString About_title();
QString About_text();

// The Help box of both windows (F1): what the keys do in the worksheet and the viewer.
QString Help_title();
QString Help_text();

}  // namespace norav
