/*
 * Reads a PDF back through the external pdftotext tool and turns its word boxes into pages, lines
 * and words for the tests to compare. Read_pdf splits the output at the page tags, matches the
 * words in each piece and starts a new line whenever the top edge changes.
 */
#include "pdf_text.hpp"

#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace norav::tests {

QStringList PdfLine::Texts() const {
    QStringList texts;
    for (const PdfWord& word : Words) {
        texts << word.Text;
    }
    return texts;
}

namespace {

// pdftotext writes the words as XHTML text: its five escapes stand for the characters.
QString Unescaped(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", and replacing it first would turn
    // that into "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

}  // namespace

std::vector<PdfPage> Read_pdf(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A tool that is not installed also ends here, since waiting for a process that never started
    // returns false.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression pageTag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordTag(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));

    std::vector<PdfPage> pages;
    for (const QString& chunk : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts)) {
        // Splitting removed the start of the tag, so it is put back for the match. The text before
        // the first page has no size and is skipped.
        const auto page = pageTag.match(QStringLiteral("<page ") + chunk);
        if (!page.hasMatch()) {
            continue;
        }
        PdfPage current{page.captured(1).toDouble(), page.captured(2).toDouble(), {}};
        auto words = wordTag.globalMatch(chunk);
        while (words.hasNext()) {
            const auto w = words.next();
            PdfWord word{Unescaped(w.captured(5)), w.captured(1).toDouble(),
                         w.captured(2).toDouble(), w.captured(3).toDouble(),
                         w.captured(4).toDouble()};
            // Words within half a point of the line's first word share its line: tops of 100.0 and
            // 100.4 do, 100.0 and 100.6 do not. Only the latest line is compared, so the grouping
            // depends on the order in which the tool lists the words.
            if (current.Lines.empty() || std::abs(current.Lines.back().Top - word.Top) > 0.5) {
                current.Lines.push_back({word.Top, {}});
            }
            current.Lines.back().Words.push_back(word);
        }
        pages.push_back(current);
    }
    return pages;
}

}  // namespace norav::tests
