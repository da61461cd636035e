/*
 * Turns a computed case into a one-page summary and draws it, on any paint device or into a PDF
 * file. Make_case_summary first turns the scores and results into finished texts, so the painting
 * code formats no statistics itself. Paint_case_summary then moves down the page through head,
 * notes and table, sets the far-out notes at the foot, and gives the space between to the profile
 * painter. The PDF export runs that same painting into a memory buffer and writes the file only
 * when the document is complete.
 */
#include "results/case_summary.hpp"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <stdexcept>

#include "outcome/case_outcome.hpp"
#include "outcome/change_profile_data.hpp"
#include "results/change_profile_painter.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/program_texts.hpp"
#include "scoring/report.hpp"
#include "ui/atomic_file.hpp"
#include "ui/plain_text.hpp"
#include "version/program_version.hpp"

namespace norav {

namespace {

constexpr qreal PdfMarginMm = 15;
constexpr qreal TextPoints = 9;
constexpr qreal TitlePoints = 11;
constexpr qreal ProfilePoints = 10;

// The table's columns: where each ends, as a share of the page's width; the first is the
// measure's name, the others are numbers, aligned on their right.
constexpr std::array<qreal, 7> ColumnEnds{0.25, 0.36, 0.47, 0.56, 0.68, 0.84, 1.0};
// Room kept free at the left of a number's column, so that neighbouring texts never touch.
constexpr qreal ColumnGap = 0.012;
// The order must match the cells Paint_case_summary passes to Draw_row. The limits heading stands
// twice, once after the T score and once after the percentage.
const std::array<QString, 7> ColumnHeads{
    From_view(ResultsMeasureHeading), From_view(ResultsTestHeading),
    From_view(ResultsRetestHeading),  From_view(ResultsTscoreHeading),
    From_view(ResultsLimitsHeading),  From_view(ResultsPercentHeading),
    From_view(ResultsLimitsHeading)};

QString Limits(const std::string& low, const std::string& high) {
    return QString::fromStdString(Limits_text(low, high));
}

// Sizes are in points, so the text keeps its physical size whatever the device's resolution.
QFont Summary_font(qreal points, bool bold = false) {
    QFont font = ChangeProfilePainter::Default_font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Draws text from the top of the rectangle, its lines wrapped at the width; returns its height.
qreal Draw_wrapped(QPainter& painter, const QRectF& area, const QString& text) {
    // Only the left, top and width of the area count. The huge height lets the text wrap as far as
    // it needs, so callers pass a height of 0 and learn the real one from the result.
    const QRectF bounds(area.left(), area.top(), area.width(), 1e6);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    painter.drawText(bounds, flags, text);
    return painter.boundingRect(bounds, flags, text).height();
}

// Draws one line of text at the top of the rectangle's row; returns the row's height.
qreal Draw_line(QPainter& painter, const QRectF& row, const QString& text, Qt::Alignment align) {
    // The metrics are taken for the painter's own device; those of the screen would not fit a PDF
    // page of another resolution.
    const QFontMetricsF metrics(painter.font(), painter.device());
    // A text wider than its row is shortened with an ellipsis, so it cannot run into the next
    // column.
    painter.drawText(QRectF(row.left(), row.top(), row.width(), metrics.height()),
                     align | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, row.width()));
    return metrics.height();
}

// One table row: the cells at their columns; returns the row's height.
qreal Draw_row(QPainter& painter, qreal top, qreal width, const std::array<QString, 7>& cells) {
    qreal left = 0;
    qreal height = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // On a page 1000 wide the second column runs from 250 to 360; the gap of 12 makes its text
        // area start at 262 and be 98 wide.
        const qreal right = ColumnEnds[i] * width;
        const Qt::Alignment align = i == 0 ? Qt::AlignLeft : Qt::AlignRight;
        const qreal gap = i == 0 ? 0 : ColumnGap * width;
        // Each cell overwrites the height, which is the same for the whole row because one font
        // draws it.
        height =
            Draw_line(painter, QRectF(left + gap, top, right - left - gap, 0), cells[i], align);
        left = right;
    }
    return height * 1.35;
}

}  // namespace

CaseSummary Make_case_summary(const ComputedCase& computed, const ChangeProfile& profile) {
    CaseSummary summary;
    summary.Title = From_view(ProgramTitle);
    summary.Version = QString::fromLatin1(ProgramVersion);
    summary.ComputedAt = profile.ComputedAt;
    for (const std::string& line : computed.NoteLines) {
        summary.NoteLines.push_back(QString::fromStdString(line));
    }
    const QString notEntered = From_view(ProfileNotEnteredText);
    const TScoreVector& scores = computed.Scores;
    for (int k = 1; k <= MeasureCount; ++k) {
        // Measures are numbered from 1 but the rows are stored from 0: measure 1 fills Rows[0].
        // The profile's rows follow the same order, which is why its label can be taken by the
        // same index.
        CaseSummaryRow& row = summary.Rows[static_cast<std::size_t>(k - 1)];
        row.Label = profile.Rows[static_cast<std::size_t>(k - 1)].Label;
        // No other output shows the scores as entered: the report rounds them to whole numbers.
        row.Test = scores.TestMissing[k]
                       ? notEntered
                       : QString::fromStdString(Entered_score_text(scores.Test[k]));
        row.Retest = scores.RetestMissing[k]
                         ? notEntered
                         : QString::fromStdString(Entered_score_text(scores.Retest[k]));
        // Skipping here leaves Computed false and the statistics' texts empty, and keeps the
        // results of a measure without both scores from being formatted.
        if (scores.Missing(k)) continue;
        const ResultTexts texts =
            Result_texts(scores.Test[k], scores.Retest[k], computed.Results[k]);
        row.Computed = true;
        row.Tscore = QString::fromStdString(texts.Tscore);
        row.TscoreLimits = Limits(texts.TscoreLow, texts.TscoreHigh);
        row.PercentLower = QString::fromStdString(texts.PercentLower);
        row.PercentLimits = Limits(texts.PercentLow, texts.PercentHigh);
    }
    summary.Profile = profile;
    return summary;
}

void Paint_case_summary(QPainter& painter, const QPaintDevice& page, const CaseSummary& summary) {
    const qreal width = page.width();
    // The height of one text line on this device is the unit for the vertical spacing below.
    const qreal gap = QFontMetricsF(Summary_font(TextPoints), &page).height();
    painter.save();
    painter.setPen(Qt::black);
    qreal top = 0;

    // The one head of the page; the profile under it draws none of its own.
    painter.setFont(Summary_font(TitlePoints, true));
    top += Draw_wrapped(painter, QRectF(0, top, width, 0), summary.Title);
    painter.setFont(Summary_font(TextPoints));
    top += Draw_line(painter, QRectF(0, top, width, 0),
                     QStringLiteral("Version ") + summary.Version + QStringLiteral("    ") +
                         From_view(ProfileComputedPrefix) + Computed_at_text(summary.ComputedAt),
                     Qt::AlignLeft);
    top += gap / 2;
    for (std::size_t i = 0; i < summary.NoteLines.size(); ++i) {
        const QString caption = i == 0 ? From_view(NotesCaption) + QLatin1Char(' ') : QString();
        top += Draw_wrapped(painter, QRectF(0, top, width, 0), caption + summary.NoteLines[i]);
    }
    top += gap;

    painter.setFont(Summary_font(TextPoints, true));
    top += Draw_row(painter, top, width, ColumnHeads);
    // The rule falls in the blank strip that Draw_row leaves under its text, above the row that
    // starts at top.
    painter.drawLine(QPointF(0, top - gap * 0.2), QPointF(width, top - gap * 0.2));
    painter.setFont(Summary_font(TextPoints));
    for (const CaseSummaryRow& row : summary.Rows) {
        top += Draw_row(painter, top, width,
                        {row.Label, row.Test, row.Retest, row.Tscore, row.TscoreLimits,
                         row.PercentLower, row.PercentLimits});
    }
    painter.drawLine(QPointF(0, top - gap * 0.2), QPointF(width, top - gap * 0.2));
    top += gap;

    // The notes on far-out changes stand at the foot of the page, under the profile.
    const QStringList notes = Outside_limits_texts(summary);
    // The notes are measured before they are drawn, because they are set upwards from the page's
    // end. The font, width and flags must equal those Draw_wrapped uses, or the heights would
    // differ. With a page 1000 high, a gap of 16 and two notes 20 high, each takes 24 and the
    // first starts at 952.
    qreal notesHeight = 0;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    for (const QString& note : notes) {
        notesHeight +=
            painter.boundingRect(QRectF(0, 0, width, 1e6), flags, note).height() + gap / 4;
    }
    qreal notesTop = page.height() - notesHeight;
    for (const QString& note : notes) {
        notesTop += Draw_wrapped(painter, QRectF(0, notesTop, width, 0), note) + gap / 4;
    }
    // Undoes the pen and font set above before the profile is drawn with the same painter.
    painter.restore();

    // The rest of the page holds the profile.
    ChangeProfilePainter profilePainter(summary.Profile, Summary_font(ProfilePoints));
    profilePainter.Set_options({.HeadingShown = false, .FillsHeight = true});
    // Half a gap separates the profile from the notes when there are some. Long case notes can use
    // up the page; the height is then zero or less and the profile is left out.
    const qreal height = page.height() - top - notesHeight - (notes.isEmpty() ? 0 : gap / 2);
    if (height > 0) profilePainter.Paint(painter, QRectF(0, top, width, height));
}

QStringList Outside_limits_texts(const CaseSummary& summary) {
    QStringList texts;
    for (const std::string& note : Outside_limits_notes(summary.Profile.Data)) {
        texts << QStringLiteral("* ") + QString::fromStdString(note);
    }
    return texts;
}

QPageSize::PageSizeId Summary_paper() {
    // Qt has a separate value for the imperial system of the UK, so that one gets A4.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                              : QPageSize::A4;
}

void Export_case_summary_pdf(const QString& path, const CaseSummary& summary,
                             QPageSize::PageSizeId paper) {
    // The document is built in memory, so a failure while drawing leaves the file at the path
    // untouched.
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and then the writer, also when an exception is
        // thrown, before the buffer they write to is closed and read.
        QPdfWriter writer(&file);
        writer.setPageLayout(
            QPageLayout(QPageSize(paper), QPageLayout::Portrait,
                        QMarginsF(PdfMarginMm, PdfMarginMm, PdfMarginMm, PdfMarginMm),
                        QPageLayout::Millimeter));
        writer.setTitle(summary.Title);
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw std::runtime_error("Cannot write file " + path.toStdString() +
                                     ": the drawing could not be started");
        }
        Paint_case_summary(painter, writer, summary);
        // Ending the painter completes the PDF; the bytes are not a whole document before that.
        painter.end();
    }
    file.close();
    Write_file_atomically(
        std::filesystem::path(QFile::encodeName(path).toStdString()),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace norav
