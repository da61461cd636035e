#pragma once

#include <QString>

namespace norav {

// The About box of the results viewer: title, version, licence, the method's reference and the
// build (compiler, Qt, system and processor, the width of the extended type the statistics are
// computed in).
QString About_title();
QString About_text();

}  // namespace norav
