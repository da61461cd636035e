/*
 * Checks the layout rules beneath printing: the font, the breaking of long lines and the count of
 * pages. Widths and heights are taken from font metrics and not written as numbers, so the limits
 * are tested exactly at the edge. The page test paints into a PDF held in memory and relies on the
 * page count that Paint_text_pages returns.
 */
#include "results/text_pages.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include "ui/fonts.hpp"

namespace norav::tests {
namespace {

TEST(TextPages, PrintFontIsFixedPitchEightPoints) {
    const QFont font = Report_print_font();
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(font.pointSizeF(), 8.0);
    // QFontInfo describes the font actually matched, while family() above repeats the one
    // requested, so a proportional substitute is caught here.
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
}

TEST(TextPages, LongLinesBreakWhereTheNextCharacterWouldNotFit) {
    const QFontMetricsF metrics(Report_print_font());
    // Exactly 40 characters wide, so a piece that just fits must not be broken early: 85
    // characters become 40, 40 and 5.
    const qreal width = metrics.horizontalAdvance(QString(40, QLatin1Char('m')));
    // An empty line gives one empty piece and not an empty list, so blank lines keep their place.
    EXPECT_EQ(detail::Break_text_line(QString(), metrics, width), QStringList{QString()});
    EXPECT_EQ(detail::Break_text_line(QStringLiteral("short"), metrics, width),
              QStringList{QStringLiteral("short")});
    const QString line = QString(40, QLatin1Char('a')) + QString(40, QLatin1Char('b')) +
                         QString(5, QLatin1Char('c'));
    EXPECT_EQ(detail::Break_text_line(line, metrics, width),
              (QStringList{QString(40, QLatin1Char('a')), QString(40, QLatin1Char('b')),
                           QString(5, QLatin1Char('c'))}));
    // A page narrower than one character still takes one character per line.
    EXPECT_EQ(detail::Break_text_line(QStringLiteral("ab"), metrics, 0.5),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(TextPages, NewPageWhenTheNextLineWouldComeWithinTwoLinesOfTheBottom) {
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(Report_print_font());
    const QFontMetricsF metrics(painter.font(), &writer);
    // Measured for the writer, whose resolution differs from the screen's. With a page 10.5 line
    // heights high, perPage is 10 - 1 = 9: the ninth line starts at 8h and 8h + 2h fits, a tenth
    // would need 11h.
    const qreal lineHeight = metrics.lineSpacing();
    // Lines start at 0, h, 2h, ...; a line at y goes on the page while y + 2h fits.
    const int perPage = static_cast<int>(std::floor(writer.height() / lineHeight)) - 1;

    const auto lines = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i) l << QStringLiteral("x");
        return l.join(QLatin1Char('\n'));
    };
    EXPECT_EQ(Paint_text_pages(painter, writer, lines(perPage)), 1);
    writer.newPage();
    EXPECT_EQ(Paint_text_pages(painter, writer, lines(perPage + 1)), 2);
    writer.newPage();
    EXPECT_EQ(Paint_text_pages(painter, writer, QString()), 1);
    // The text below has perPage - 2 + 3 = perPage + 1 lines. If one kind of line end were missed,
    // it would fit on one page.
    writer.newPage();
    // Every kind of line end counts.
    EXPECT_EQ(Paint_text_pages(painter, writer,
                               lines(perPage - 2) + QStringLiteral("\r\nx\rx") +
                                   QChar(QChar::ParagraphSeparator) + QStringLiteral("x")),
              2);
}

}  // namespace
}  // namespace norav::tests
