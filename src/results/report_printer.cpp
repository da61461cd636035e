/*
 * Prints text as one job, from the painter's begin to its end. The font is set before
 * Paint_text_pages, which measures lines with the painter's font.
 */
#include "results/report_printer.hpp"

#include <QPainter>
#include <QPrinter>

#include "results/print_error.hpp"
#include "results/text_pages.hpp"
#include "ui/fonts.hpp"

namespace norav {

void Print_text(QPrinter& printer, const QString& text) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw PrintError("The printer could not start the print job");
    }
    painter.setFont(Report_print_font());
    painter.setPen(Qt::black);
    Paint_text_pages(painter, printer, text);
    painter.end();
}

}  // namespace norav
