#include "results/report_printer.hpp"

#include <QFont>
#include <QPainter>
#include <QPrinter>

#include "results/print_error.hpp"
#include "results/text_pages.hpp"

namespace norav {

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
    Paint_text_pages(painter, printer, text);
    painter.end();
}

}  // namespace norav
