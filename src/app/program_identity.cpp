#include "app/program_identity.hpp"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#if NORAV_HAVE_SVG
#include <QSvgRenderer>
#endif

namespace norav {

QString Desktop_entry_id() { return QStringLiteral(NORAV_APP_ID); }

QIcon Program_icon() {
    const QString base = QStringLiteral(":/icons/") + Desktop_entry_id();
    // Every size a window system commonly asks for, at one and two times the screen's scale. The
    // rendered files serve as they are; the other sizes are drawn from the scalable drawing, not
    // scaled from a neighbouring size. A build without Qt Svg has the rendered files alone.
    QIcon icon;
#if NORAV_HAVE_SVG
    QSvgRenderer drawing(base + QStringLiteral(".svg"));
#endif
    for (const int size : {16, 22, 24, 32, 48, 64, 96, 128, 256}) {
        const QString rendered = base + QStringLiteral("-%1.png").arg(size);
        if (QFile::exists(rendered)) {
            icon.addFile(rendered, QSize(size, size));
            continue;
        }
#if NORAV_HAVE_SVG
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
#endif
    }
    return icon;
}

void Set_program_identity() {
    // The executable's own name, fixed here so that a renamed copy still matches its desktop entry.
    QCoreApplication::setApplicationName(QStringLiteral(NORAV_PROGRAM_NAME));
    QGuiApplication::setDesktopFileName(Desktop_entry_id());
    QApplication::setWindowIcon(Program_icon());
}

}  // namespace norav
