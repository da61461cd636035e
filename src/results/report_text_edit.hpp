#pragma once

#include <QPlainTextEdit>
#include <memory>

class QMimeData;

namespace norav {

// What a copy of report text puts on the clipboard: the plain text, with plain line ends, and the
// same text as HTML in a monospace pre block, so that a word processor or a mail keeps the
// report's columns where a proportional font would break them.
std::unique_ptr<QMimeData> Report_mime_data(const QString& plainText);

// The viewer's report text: a plain-text editor whose copy and cut give Report_mime_data.
class ReportTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace norav
