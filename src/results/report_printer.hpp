#pragma once

#include <QString>

class QPrinter;

namespace norav {

// Prints the report text on a printer in Report_print_font, laid out by Paint_text_pages: from the
// top left of the printable area, one text line per printed line, long lines broken rather than
// cut, a new page when the next line would come within two line heights of the bottom. Throws
// PrintError when the printer cannot start the job.
void Print_text(QPrinter& printer, const QString& text);

}  // namespace norav
