#pragma once

#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPagedPaintDevice;
class QPainter;

namespace norav {

namespace detail {

// The printed lines of one text line: a line wider than `width` breaks where the next character
// would not fit and goes on in the next printed line. An empty line stays one empty line.
QStringList Break_text_line(const QString& line, const QFontMetricsF& metrics, qreal width);

}  // namespace detail

// Paints plain text the way the report prints, with the painter's font, onto a paged device that
// the painter is active on (a printer or a PDF writer): from the top left of the printable area,
// one text line per printed line, long lines broken, and a new page when the next line would come
// within two line heights of the page's bottom. The text is followed by one line end, so an empty
// text is one empty page. Lines end at "\n", "\r\n", "\r" or a paragraph separator. Returns the
// number of pages painted on. Throws std::runtime_error when the device cannot start a new page.
int Paint_text_pages(QPainter& painter, QPagedPaintDevice& device, const QString& text);

}  // namespace norav
