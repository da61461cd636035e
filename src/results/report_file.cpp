/*
 * Writes report text to disk in one atomic step and builds a file name from the compute time and
 * the first note line's first word.
 */
#include "results/report_file.hpp"

#include "outcome/page_worksheet.hpp"
#include "ui/atomic_file.hpp"

namespace norav {

void Save_report_file(const std::filesystem::path& path, std::string_view text) {
    Write_file_atomically(path, Report_file_bytes(text));
}

QString Report_file_name(const QDateTime& computedAt, const std::vector<std::string>& noteLines) {
    QString name = computedAt.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
    if (!noteLines.empty()) {
        const QStringList words =
            QString::fromStdString(noteLines.front()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString word;
        for (const QChar c : words.isEmpty() ? QString() : words.constFirst()) {
            // Dropping other characters keeps path separators out: "A/7. intake" adds "_A7", while
            // a blank line or pure punctuation adds nothing.
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) word += c;
        }
        if (!word.isEmpty()) name += QLatin1Char('_') + word;
    }
    return name + QStringLiteral(".txt");
}

}  // namespace norav
