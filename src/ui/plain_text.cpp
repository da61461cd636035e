/*
 * Converts UTF-8 views to Qt strings and unifies line breaks.
 */
#include "ui/plain_text.hpp"

namespace norav {

QString From_view(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString With_plain_line_breaks(QString text) {
    // Pairs go first: otherwise "a\r\nb" would end up with two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace norav
