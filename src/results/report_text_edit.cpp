#include "results/report_text_edit.hpp"

#include <QMimeData>

#include "ui/plain_text.hpp"

namespace norav {

std::unique_ptr<QMimeData> Report_mime_data(const QString& plainText) {
    auto data = std::make_unique<QMimeData>();
    data->setText(plainText);
    // The charset comes first, as browsers put it, so that every reader takes the bytes as UTF-8.
    data->setHtml(QStringLiteral("<meta charset=\"utf-8\"><pre style=\"font-family: monospace\">") +
                  plainText.toHtmlEscaped() + QStringLiteral("</pre>"));
    return data;
}

QMimeData* ReportTextEdit::createMimeDataFromSelection() const {
    // A selection marks its line breaks with the Unicode paragraph separator.
    // Qt takes the data over.
    return Report_mime_data(With_plain_line_breaks(textCursor().selectedText())).release();
}

}  // namespace norav
