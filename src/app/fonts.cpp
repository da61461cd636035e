/*
 * Builds the interface font and the fixed-pitch font, both sized in pixels and not in points; the
 * fixed one falls back to the system's own when the preferred family is not installed.
 */
#include "app/fonts.hpp"

#include <QApplication>
#include <QFontDatabase>

namespace norav {

QFont System_font(bool bold) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

QFont Fixed_font(int pixelSize) {
    const QString preferred = QStringLiteral("Liberation Mono");
    QFont font = QFontDatabase::families().contains(preferred)
                     ? QFont(preferred)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace norav
