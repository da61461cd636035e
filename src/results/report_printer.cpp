#include "results/report_printer.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "results/print_error.hpp"

namespace norav {

QStringList Break_line(const QString& line, const QFont& font, QPrinter& printer, qreal width) {
    const QFontMetricsF metrics(font, &printer);
    QStringList pieces;
    QString piece;
    for (const QChar c : line) {
        if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > width) {
            pieces << piece;
            piece.clear();
        }
        piece += c;
    }
    pieces << piece;
    return pieces;
}

void Print_text(QPrinter& printer, const QString& fontFamily, const QString& text) {
    QFont font(fontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(8.0);

    QPainter painter;
    if (!painter.begin(&printer)) {
        throw PrintError("The printer could not start the print job");
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &printer);
    const qreal lineHeight = metrics.lineSpacing();
    // The painter's origin is the top left of the printable area.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);

    qreal y = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& piece : Break_line(line, font, printer, page.width())) {
            if (y > 0 && y + 2 * lineHeight > page.height()) {
                printer.newPage();
                y = 0;
            }
            painter.drawText(QPointF(0, y + metrics.ascent()), piece);
            y += lineHeight;
        }
    }
    painter.end();
}

}  // namespace norav
