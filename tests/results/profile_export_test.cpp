/*
 * Checks the files made from a report and its change profile: a PDF with the text followed by the
 * profile page, and the profile alone as SVG or PNG. Each test writes into its own temporary
 * folder and reads the result back, using pdftotext for PDFs and Qt for images. The failure tests
 * run once for each file type and check both the error raised and that the folder is left as it
 * was.
 */
#include "results/profile_export.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

#include "profile_samples.hpp"
#include "results/change_profile_painter.hpp"
#include "scoring/report.hpp"

namespace norav::tests {
namespace {

using tests::ComputeSample;
using tests::Sample_profile;

// The text of a PDF as pdftotext lays it out; pages end in a form feed.
QString Pdf_text(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // ASSERT macros can only be used in functions returning void, so a failure here is recorded
    // and the test goes on with whatever text was read.
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList Pages(const QString& pdfText) {
    QStringList pages = pdfText.split(QLatin1Char('\f'));
    // Every page ends in a form feed, so splitting leaves an empty piece after the last one; kept,
    // it would count as an extra page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The report of the sample Compute, as the viewer would hold it.
QString Sample_report() {
    ComputeSample c;
    c.Set_missing(1, false, true);
    c.scores.Test[3] = 30;
    c.scores.Retest[3] = 35;
    // The values are unrounded on purpose: the report shows 43.59, 41.38 and 45.71 as 44, 41 and
    // 46, while the percentages keep their two decimals.
    c.Set(3, 43.59, 41.38, 45.71);
    c.results[3].PercentLower = 26.08;
    c.results[3].PercentLow = 19.45;
    c.results[3].PercentHigh = 33.41;
    QStringList lines;
    for (const std::string& line : Report_lines(c.scores, c.results, {"Case 17, retest"}, false)) {
        lines << QString::fromStdString(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// The row labels expected in the PDF and in the SVG. Finding them there also shows that they were
// written as text and not as outlines or pixels.
const char* const Labels[] = {
    "Figure Immediate",       "Figure Delayed",           "Story Immediate",      "Story Delayed",
    "List Learning (1 to 5)", "Design Learning (1 to 5)", "Speed Info Processing"};

class ProfileExport : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QStringList Entries() const {
        // Hidden entries are included so that a temporary file left behind by an export would be
        // noticed.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir;
};

TEST_F(ProfileExport, PdfHoldsTheReportTextThenTheProfileOnItsOwnPage) {
    const QString report = Sample_report();
    Export_pdf(Path(QStringLiteral("report.pdf")), report, Sample_profile());
    const QStringList pages = Pages(Pdf_text(Path(QStringLiteral("report.pdf"))));
    ASSERT_EQ(pages.size(), 2);

    // Runs of blanks are reduced to one on both sides, because pdftotext chooses its own spacing
    // to imitate the layout. The words and their order are what is compared.
    const QString textPage = pages[0].simplified();
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        EXPECT_TRUE(textPage.contains(line.simplified())) << line.toStdString();
    }
    EXPECT_TRUE(
        textPage.contains(QStringLiteral("Story Immediate 30 35 44 ( 41 to 46 ) 26.08 "
                                         "(19.45 to 33.41)")));

    const QString& profilePage = pages[1];
    for (const char* label : Labels)
        EXPECT_TRUE(profilePage.contains(QLatin1String(label))) << label;
    EXPECT_EQ(profilePage.count(QStringLiteral("not entered")), 2);
    EXPECT_TRUE(profilePage.contains(QStringLiteral("Computed: 2024-03-07 14:05:09")));
    EXPECT_TRUE(profilePage.contains(QStringLiteral("User's Notes: Case 17, retest")));
    EXPECT_TRUE(profilePage.contains(QStringLiteral("NORAV_Zorevudo.EXE")));
}

TEST_F(ProfileExport, LongTextFillsPagesFromTheTopAndBreaksLongLines) {
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
    const QString wide(300, QLatin1Char('x'));
    lines << wide;
    Export_pdf(Path(QStringLiteral("long.pdf")), lines.join(QLatin1Char('\n')), Sample_profile());
    const QStringList pages = Pages(Pdf_text(Path(QStringLiteral("long.pdf"))));
    ASSERT_GE(pages.size(), 4);  // at least three pages of text and the profile

    QStringList printed;
    QList<int> perPage;
    // Stops before the last page, which holds the profile and not the text.
    for (qsizetype p = 0; p + 1 < pages.size(); ++p) {
        int count = 0;
        for (const QString& l : pages[p].split(QLatin1Char('\n'))) {
            if (l.trimmed().isEmpty()) continue;
            printed << l.trimmed();
            ++count;
        }
        perPage << count;
    }
    // Every full page holds as many lines as the first.
    for (qsizetype p = 1; p + 1 < perPage.size(); ++p) EXPECT_EQ(perPage[p], perPage[0]);
    EXPECT_GT(perPage[0], 50);

    // The 200 numbered lines and at least two pieces of the long one, so the loop and the tail
    // below have something to read.
    ASSERT_GE(printed.size(), 202);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(printed[i], lines[i]);
    // The 300 characters come back whole, over more than one printed line.
    const QStringList tail = printed.mid(200);
    EXPECT_GE(tail.size(), 3);
    // Joining the pieces without a separator must give the original, so a break may neither drop a
    // character nor add a hyphen.
    EXPECT_EQ(tail.join(QString()), wide);
    for (const QString& piece : tail) EXPECT_LT(piece.size(), 120);
}

TEST_F(ProfileExport, EmptyTextGivesTheProfilePageAlone) {
    Export_pdf(Path(QStringLiteral("empty.pdf")), QString(), Sample_profile());
    const QStringList pages = Pages(Pdf_text(Path(QStringLiteral("empty.pdf"))));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Story Immediate")));
}

TEST_F(ProfileExport, WithoutAProfileOnlyTheText) {
    // Without a profile there must be no blank page in its place, so the text page is the only
    // one.
    Export_pdf(Path(QStringLiteral("text.pdf")), QStringLiteral("only text"), std::nullopt);
    const QStringList pages = Pages(Pdf_text(Path(QStringLiteral("text.pdf"))));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("only text"));
}

TEST_F(ProfileExport, ExportReplacesAnExistingFile) {
    const QString path = Path(QStringLiteral("again.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    Export_pdf(path, QStringLiteral("new text"), Sample_profile());
    EXPECT_TRUE(Pdf_text(path).contains(QStringLiteral("new text")));
    // The new file has taken the old one's place, and nothing else, such as a temporary copy,
    // remains beside it.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("again.pdf")});
}

TEST_F(ProfileExport, SvgHoldsTheLabels) {
    // The capitals in the extension are deliberate: the image type must be recognised whatever the
    // case of its letters.
    const QString path = Path(QStringLiteral("profile.SVG"));
    Save_profile_image(path, Sample_profile());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<?xml")));
    for (const char* label : Labels) EXPECT_TRUE(svg.contains(QLatin1String(label))) << label;
    EXPECT_TRUE(svg.contains(QStringLiteral("not entered")));
}

TEST_F(ProfileExport, PngIsDrawnAtTwiceItsSize) {
    const QString path = Path(QStringLiteral("profile.png"));
    Save_profile_image(path, Sample_profile());
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // Twice a width of 900. The resolution is doubled as well, from 96 to 192 dots per inch, so
    // the picture keeps its intended size on paper.
    EXPECT_EQ(image.width(), 1800);
    EXPECT_GT(image.height(), 600);
    // PNG stores dots per metre as a whole number and an inch is 0.0254 m: 7559 dots per metre
    // come to 191.9986 per inch, hence the tolerance.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 192, 1);
    bool marker = false;
    const QColor fill = ChangeProfilePainter::Marker_colour();
    for (int y = 0; y < image.height() && !marker; ++y) {
        for (int x = 0; x < image.width() && !marker; ++x) marker = image.pixelColor(x, y) == fill;
    }
    EXPECT_TRUE(marker);
}

TEST_F(ProfileExport, OtherImageTypesAreRefusedBeforeAnythingIsWritten) {
    // One name has an extension that is not supported and the other has none; both must throw and
    // leave the folder empty.
    EXPECT_THROW(Save_profile_image(Path(QStringLiteral("profile.bmp")), Sample_profile()),
                 std::runtime_error);
    EXPECT_THROW(Save_profile_image(Path(QStringLiteral("profile")), Sample_profile()),
                 std::runtime_error);
    EXPECT_TRUE(Entries().isEmpty());
}

// Each way a file cannot be written, for each kind of file.
class UnwritableFile : public ProfileExport, public ::testing::WithParamInterface<const char*> {
  protected:
    // Succeeds only if the export throws a std::runtime_error that names the path. Any other type
    // of exception escapes the handler and fails the test. The parameter selects the function here
    // and also serves as the extension in File_name().
    void Write(const QString& path) const {
        const QString name = QString::fromLatin1(GetParam());
        try {
            if (name == QLatin1String("pdf")) {
                Export_pdf(path, Sample_report(), Sample_profile());
            } else {
                Save_profile_image(path, Sample_profile());
            }
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const std::runtime_error& e) {
            // The message says which file could not be written.
            EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos)
                << e.what();
        }
    }
    QString File_name() const { return QStringLiteral("out.") + QString::fromLatin1(GetParam()); }
};

TEST_P(UnwritableFile, InsideAFolderThatDoesNotExist) {
    Write(Path(QStringLiteral("missing/") + File_name()));
    // The missing folder must not be created on the way to the failure either.
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_P(UnwritableFile, UnderARegularFile) {
    const QString blocker = Path(QStringLiteral("notes.txt"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    // The path treats notes.txt as a folder, which makes opening it fail. The file in the way must
    // keep both its name and its contents.
    Write(blocker + QLatin1Char('/') + File_name());
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("notes.txt")});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
}

TEST_P(UnwritableFile, NamedLikeAFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(File_name()));
    Write(Path(File_name()));
    EXPECT_EQ(Entries(), QStringList{File_name()});
    // The folder must also stay empty, so no partly written file may be left inside it.
    EXPECT_TRUE(QDir(Path(File_name())).isEmpty());
}

// Three tests with three types make nine runs. A further type needs its value here and, unless
// Save_profile_image handles it, a branch in Write.
INSTANTIATE_TEST_SUITE_P(ProfileExport, UnwritableFile, ::testing::Values("pdf", "png", "svg"));

}  // namespace
}  // namespace norav::tests
