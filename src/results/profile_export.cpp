#include "results/profile_export.hpp"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#if NORAV_HAVE_SVG
#include <QSvgGenerator>
#endif
#include <cmath>
#include <stdexcept>

#include "results/change_profile_painter.hpp"
#include "results/text_pages.hpp"
#include "ui/atomic_file.hpp"
#include "ui/fonts.hpp"

namespace norav {

namespace {

// Page margins of the PDF, wide enough for a printer's unprintable edge and narrow enough for
// a 102-character report line in the 8-point print font on A4.
constexpr qreal PdfMarginMm = 15;
// The profile image's width in logical pixels; PNG images are drawn at twice that.
constexpr int ImageWidth = 900;
constexpr qreal PngPixelRatio = 2;
constexpr int ScreenDpi = 96;

[[noreturn]] void Fail(const QString& path, const char* what) {
    throw std::runtime_error("Cannot write file " + path.toStdString() + ": " + what);
}

// The file is drawn in memory and written in one piece, the way every file of the program is
// written, so that a failure leaves an earlier file of that name as it was.
void Write_bytes(const QString& path, const QByteArray& bytes) {
    Write_file_atomically(
        std::filesystem::path(QFile::encodeName(path).toStdString()),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The profile gets the full width inside the margins and its preferred height, but no more than
// the height of one page.
void Paint_profile_page(QPainter& painter, const ChangeProfile& profile, const QPaintDevice& page) {
    const ChangeProfilePainter profilePainter(profile, ChangeProfilePainter::Default_font());
    const qreal height = std::min<qreal>(page.height(), profilePainter.Preferred_height(page));
    profilePainter.Paint(painter, QRectF(0, 0, page.width(), height));
}

void Save_png(QBuffer& file, const ChangeProfilePainter& profilePainter, const QString& path) {
    QImage probe(1, 1, QImage::Format_RGB32);
    const int height = static_cast<int>(std::ceil(profilePainter.Preferred_height(probe)));
    QImage image(QSize(ImageWidth, height) * PngPixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(PngPixelRatio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        profilePainter.Paint(painter, QRectF(0, 0, ImageWidth, height));
    }
    // Tell viewers the image holds twice the pixels of its size on a standard screen.
    const int dotsPerMeter = static_cast<int>(std::lround(ScreenDpi * PngPixelRatio / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    if (!image.save(&file, "PNG")) Fail(path, "the image could not be encoded");
}

#if NORAV_HAVE_SVG
void Save_svg(QBuffer& file, const ChangeProfilePainter& profilePainter, const QString& path) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setResolution(ScreenDpi);
    generator.setTitle(profilePainter.Profile().Title);
    generator.setDescription(
        QStringLiteral("Change profile: T scores for change with their 95% "
                       "limits"));
    const int height = static_cast<int>(std::ceil(profilePainter.Preferred_height(generator)));
    generator.setSize(QSize(ImageWidth, height));
    generator.setViewBox(QRect(0, 0, ImageWidth, height));
    QPainter painter;
    if (!painter.begin(&generator)) Fail(path, "the drawing could not be started");
    profilePainter.Paint(painter, QRectF(0, 0, ImageWidth, height));
    painter.end();
}
#endif

}  // namespace

void Export_pdf(const QString& path, const QString& reportText,
                const std::optional<ChangeProfile>& profile) {
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                        QMarginsF(PdfMarginMm, PdfMarginMm, PdfMarginMm, PdfMarginMm),
                        QPageLayout::Millimeter));
        if (profile) writer.setTitle(profile->Title);
        QPainter painter;
        if (!painter.begin(&writer)) Fail(path, "the drawing could not be started");
        // With neither text nor profile the text branch still runs and leaves one empty page.
        const bool textPages = !reportText.isEmpty() || !profile;
        if (textPages) {
            painter.setFont(Report_print_font());
            painter.setPen(Qt::black);
            Paint_text_pages(painter, writer, reportText);
        }
        if (profile) {
            if (textPages && !writer.newPage()) {
                throw std::runtime_error("A new page could not be started");
            }
            Paint_profile_page(painter, *profile, writer);
        }
        // Ending the painter writes the closing part of the PDF, so it must happen while the
        // buffer is still open.
        painter.end();
    }
    file.close();
    Write_bytes(path, bytes);
}

void Save_profile_image(const QString& path, const ChangeProfile& profile) {
    const QString suffix = QFileInfo(path).suffix().toLower();
#if NORAV_HAVE_SVG
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        throw std::runtime_error("A profile image is saved as a .png or an .svg file");
    }
#else
    // A build without Qt Svg (the Windows one) writes PNG alone.
    if (suffix != QLatin1String("png")) {
        throw std::runtime_error("A profile image is saved as a .png file");
    }
#endif
    const ChangeProfilePainter profilePainter(profile, ChangeProfilePainter::Default_font());
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        Save_png(file, profilePainter, path);
    } else {
#if NORAV_HAVE_SVG
        Save_svg(file, profilePainter, path);
#endif
    }
    file.close();
    Write_bytes(path, bytes);
}

}  // namespace norav
