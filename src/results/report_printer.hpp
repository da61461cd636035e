#pragma once

#include <QFont>
#include <QString>

class QPrinter;

namespace norav {

// Prints plain text the way a line printer would: in a fixed-pitch font at 8 points, from the top
// left of the printable area, one text line per printed line. A line wider than the page breaks
// where the next character would not fit and goes on in the next printed line; a new page starts
// when the next line would come within two line heights of the page's bottom. The text is
// followed by one line end, so an empty text is an empty page. Throws PrintError when the printer
// cannot start the job.
void Print_text(QPrinter& printer, const QString& fontFamily, const QString& text);

// The printed lines of one text line, as they fit in `width` device units.
QStringList Break_line(const QString& line, const QFont& font, QPrinter& printer, qreal width);

}  // namespace norav
