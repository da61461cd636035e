#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace norav::tests {

// The text of a PDF as poppler's pdftotext reads it back, word by word with the words' boxes
// (points, origin at the top left of the page), grouped into printed lines.
struct PdfWord {
    QString Text;
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

struct PdfLine {
    double Top = 0;
    std::vector<PdfWord> Words;
    QStringList Texts() const;
};

struct PdfPage {
    double Width = 0;
    double Height = 0;
    std::vector<PdfLine> Lines;
};

// Runs pdftotext -bbox on the file; an empty list when it cannot be read.
std::vector<PdfPage> Read_pdf(const QString& path);

}  // namespace norav::tests
