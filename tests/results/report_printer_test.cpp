/*
 * Prints from the results viewer into a PDF that stands in for the printer's paper, then reads the
 * words and their positions back to check the layout. The fixture gives the fake services the
 * PDF's path before the test acts; the text goes in through Append_lines and a click method starts
 * the printing. Printed then reads the file, so it has to come after the click. Where nothing may
 * be printed, the tests look at the recorded warnings or errors and at the absence of the file.
 */
#include "results/report_printer.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cmath>

#include "pdf_text.hpp"
#include "ui/application_title.hpp"
#include "viewer_fixture.hpp"

namespace norav::tests {
namespace {

// The fake printer's page: A4 with half-inch margins, in points.
constexpr double Margin = 36;
// Liberation Mono advances 0.6 em per character; at 8 points that is 4.8 points.
constexpr double CharacterWidth = 0.6 * 8;

class PrintTest : public ViewerFixture {
  protected:
    // The base set-up comes first because it makes the viewer and the folder. The PDF path can
    // still be set afterwards, as it is needed when a print starts.
    void SetUp() override {
        ViewerFixture::SetUp();
        pdf_ = QString::fromStdString((Folder() / "printed.pdf").string());
        ui_.PdfPath = pdf_;
    }

    std::vector<PdfPage> Printed() const { return Read_pdf(pdf_); }

    // The lines begin with a space, but the PDF is read back as words, so the expected texts have
    // none.
    static std::vector<std::string> Numbered_lines(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) {
            lines.push_back(" Line " + std::to_string(i) + " of the report");
        }
        return lines;
    }

    QString pdf_;
};

TEST_F(PrintTest, PrintAllPrintsOneLinePerReportLineAndBreaksPagesTwoLinesAboveTheBottom) {
    Viewer().Append_lines(Numbered_lines(150));
    Viewer().PrintAllClick();
    ASSERT_TRUE(ui_.Errors.empty());
    const std::vector<PdfPage> pages = Printed();
    ASSERT_GE(pages.size(), 2u);

    // Counts on across the pages, so a line lost or repeated at a page break upsets the numbers
    // after it.
    int number = 0;
    for (const PdfPage& page : pages) {
        for (const PdfLine& line : page.Lines) {
            ++number;
            EXPECT_EQ(line.Texts().join(' '), QStringLiteral("Line %1 of the report").arg(number));
        }
    }
    EXPECT_EQ(number, 150);

    // Every full page stops at the last line whose successor would come within two line
    // heights of the printable area's bottom.
    const PdfPage& first = pages.front();
    // Measured from the printed page, so the page break checks below follow the spacing really
    // used. At about 9.06 points, an A4 page with these margins takes about 83 lines, and 150
    // lines need a second page.
    const double pitch = first.Lines[1].Top - first.Lines[0].Top;
    EXPECT_NEAR(pitch, 8 * 1.1328, 0.2);  // the font's line spacing at 8 points
    const double printableBottom = first.Height - Margin;
    // The last page is left out because it may be partly filled.
    for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
        EXPECT_EQ(pages[p].Lines.size(), first.Lines.size());
        const double lineTop = Margin + (pages[p].Lines.size() - 1) * pitch;
        // An error in the measured pitch is multiplied by the number of lines here, hence the half
        // point of slack.
        EXPECT_LE(lineTop + 2 * pitch, printableBottom + 0.5);
        EXPECT_GT(lineTop + 3 * pitch, printableBottom);
    }
}

TEST_F(PrintTest, PrintsInAFixedPitchFontOfEightPoints) {
    Viewer().Append_lines({"ABCDEFGHIJ"});
    Viewer().PrintAllClick();
    const std::vector<PdfPage> pages = Printed();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Lines.size(), 1u);
    const PdfWord& word = pages[0].Lines[0].Words.at(0);
    // Ten characters of 4.8 points make 48 points; a proportional font would give another width.
    EXPECT_NEAR(word.Right - word.Left, 10 * CharacterWidth, 0.2);
    EXPECT_NEAR(word.Left, Margin, 0.5);
}

TEST_F(PrintTest, ALineWiderThanThePageIsBrokenNotCut) {
    // The printable width is about 595 - 72 = 523 points, room for about 109 characters of 4.8
    // points, so 300 digits need three lines. Without spaces, each printed piece is read back as
    // one word.
    QString digits;
    for (int i = 0; i < 30; ++i) {
        digits += QStringLiteral("0123456789");
    }
    Viewer().Append_lines({digits.toStdString(), "next"});
    Viewer().PrintAllClick();
    const std::vector<PdfPage> pages = Printed();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PdfLine>& lines = pages[0].Lines;
    ASSERT_EQ(lines.size(), 4u);  // 300 characters in three printed lines, then "next"
    // The first printed line holds as many characters as fit, and not one more.
    const PdfWord& full = lines[0].Words.at(0);
    const auto count = static_cast<double>(full.Text.size());
    const double advance = (full.Right - full.Left) / count;
    EXPECT_NEAR(advance, CharacterWidth, 0.05);
    EXPECT_LE(full.Right, pages[0].Width - Margin + 0.01);
    EXPECT_GT(full.Right + advance, pages[0].Width - Margin);
    // Joined without a separator, the pieces must give the whole line again, so a digit dropped or
    // doubled at a break shows.
    EXPECT_EQ(lines[0].Texts().join(QString()) + lines[1].Texts().join(QString()) +
                  lines[2].Texts().join(QString()),
              digits);
    EXPECT_EQ(lines[3].Texts(), QStringList{QStringLiteral("next")});
}

TEST_F(PrintTest, PrintSelectionPrintsExactlyTheSelectionFromTheTopLeft) {
    Viewer().Append_lines({"alpha beta gamma", "delta epsilon", "zeta eta theta", "iota"});
    QPlainTextEdit* memo = Viewer().Results();
    QTextCursor cursor(memo->document());
    // The anchor goes 6 characters into the first line, after "alpha ", and the cursor 8
    // characters into the third, after "zeta eta". The selection thus begins and ends inside a
    // line.
    cursor.setPosition(memo->document()->findBlockByNumber(0).position() + 6);
    cursor.setPosition(memo->document()->findBlockByNumber(2).position() + 8,
                       QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    Viewer().PrintSelectionClick();
    const std::vector<PdfPage> pages = Printed();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PdfLine>& lines = pages[0].Lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Texts(), (QStringList{"beta", "gamma"}));
    EXPECT_EQ(lines[1].Texts(), (QStringList{"delta", "epsilon"}));
    EXPECT_EQ(lines[2].Texts(), (QStringList{"zeta", "eta"}));
    EXPECT_NEAR(lines[0].Words[0].Left, Margin, 0.5);
    // The first selected line starts less than one font size below the margin, so no room is kept
    // for the text before it.
    EXPECT_LT(lines[0].Top - Margin, 8.0);
}

TEST_F(PrintTest, PrintSelectionWithoutASelectionWarnsAndPrintsNothing) {
    Viewer().Append_lines({"text"});
    Viewer().PrintSelectionClick();
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    EXPECT_EQ(ui_.Warnings[0], QStringLiteral("You have not selected any text."));
    // The selection is checked before a printer is asked for.
    EXPECT_EQ(ui_.PrintersRequested, 0);
    EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(PrintTest, WithoutAPrinterTheErrorBoxSaysSoAndNothingIsPrinted) {
    // An empty path makes the fake services act as if there were no printer.
    ui_.PdfPath.reset();
    Viewer().Append_lines({"text"});
    Viewer().PrintAllClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_EQ(ui_.Errors[0].Title, Application_title());
    EXPECT_EQ(ui_.Errors[0].Text,
              QStringLiteral("There is no default printer currently selected."));
    EXPECT_FALSE(QFile::exists(pdf_));
}

// Printing an empty report is no error: the page comes out, with no words on it.
TEST_F(PrintTest, AnEmptyTextPrintsOneEmptyPage) {
    Viewer().PrintAllClick();
    const std::vector<PdfPage> pages = Printed();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].Lines.empty());
}

}  // namespace
}  // namespace norav::tests
