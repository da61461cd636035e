#pragma once

#include <QFont>

namespace norav {

// The windows' font, 13 pixels high: Liberation Sans when installed, otherwise the platform's
// default user-interface font.
QFont System_font(bool bold = false);

// The fixed-pitch font of the notes and the report: Liberation Mono when installed (metrically
// compatible with the classic typewriter face), otherwise the system's fixed font.
QFont Fixed_font(int pixelSize);

// The font the report prints in, on paper and in a PDF alike: the report's fixed-pitch face at
// 8 points.
QFont Report_print_font();

}  // namespace norav
