/*
 * Splits text at its line ends, breaks each line into pieces that fit the page width, and paints
 * the pieces downwards, starting pages as needed. Widths and heights are measured with the
 * painter's font on the target device.
 */
#include "results/text_pages.hpp"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <stdexcept>

#include "ui/plain_text.hpp"

namespace norav {

namespace {

QStringList Text_lines(const QString& text) {
    return With_plain_line_breaks(text).split(QLatin1Char('\n'));
}

}  // namespace

QStringList detail::Break_text_line(const QString& line, const QFontMetricsF& metrics,
                                    qreal width) {
    QStringList pieces;
    QString piece;
    qreal pieceWidth = 0;
    for (qsizetype i = 0; i < line.size();) {
        // A surrogate pair is one character and never split.
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        const qreal advance = metrics.horizontalAdvance(character);
        // A piece takes its first character even when that is too wide, so no empty piece precedes
        // it. At width 50 and 6 per character, 20 characters give pieces of 8, 8 and 4.
        if (!piece.isEmpty() && pieceWidth + advance > width) {
            pieces << piece;
            piece.clear();
            pieceWidth = 0;
        }
        piece += character;
        pieceWidth += advance;
        i += length;
    }
    pieces << piece;
    return pieces;
}

int Paint_text_pages(QPainter& painter, QPagedPaintDevice& device, const QString& text) {
    const QFontMetricsF metrics(painter.font(), &device);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal pageWidth = device.width();
    const qreal pageHeight = device.height();

    int pages = 1;
    qreal y = 0;
    for (const QString& line : Text_lines(text)) {
        for (const QString& piece : detail::Break_text_line(line, metrics, pageWidth)) {
            if (y > 0 && y + 2 * lineHeight > pageHeight) {
                if (!device.newPage()) {
                    throw std::runtime_error("A new page could not be started");
                }
                ++pages;
                y = 0;
            }
            painter.drawText(QPointF(0, y + metrics.ascent()), piece);
            y += lineHeight;
        }
    }
    return pages;
}

}  // namespace norav
