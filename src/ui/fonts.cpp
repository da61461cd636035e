#include "ui/fonts.hpp"

#include <QApplication>
#include <QFontDatabase>

namespace norav {

QFont System_font(bool bold) {
    // Liberation Sans keeps the captions within the places the layout gives them; the usual
    // default face of Linux desktops is about an eighth wider and would clip "User's Notes:".
    const QString preferred = QStringLiteral("Liberation Sans");
    QFont font =
        QFontDatabase::families().contains(preferred) ? QFont(preferred) : QApplication::font();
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

QFont Report_print_font() {
    QFont font = Fixed_font(12);
    font.setPointSizeF(8.0);
    return font;
}

}  // namespace norav
