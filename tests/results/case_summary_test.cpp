/*
 * Checks the one-page summary of a scored case, first as rows of text and then as the PDF made
 * from them. Each test builds a computed case, makes a change profile from it with a fixed time,
 * and combines both into the summary. The exported file is read back with the external programs
 * pdfinfo and pdftotext, and in one test with Read_pdf for the positions of words. The two
 * programs must therefore be found on the path where these tests run.
 */
#include "results/case_summary.hpp"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <variant>

#include "outcome/case_outcome.hpp"
#include "outcome/change_profile_data.hpp"
#include "pdf_text.hpp"
#include "results/change_profile.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/report.hpp"
#include "ui/plain_text.hpp"
#include "version/program_version.hpp"
#include "viewer_fixture.hpp"

namespace norav::tests {
namespace {

// Waits up to 30 seconds and returns what the program wrote to standard output. The checks are
// EXPECT and not ASSERT because a fatal assertion can only be used in a function returning void;
// after a failure the caller goes on with whatever output there was.
QString Output_of(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Measure 3 with both scores, measure 1 with the test score alone, the others empty.
ComputedCase Sample_case() {
    ComputedCase computed = Case_of({{3, 30, 35}}, {"Case 17, retest", "second line"});
    // A score and its missing flag are separate fields, so both are set; the retest flag is left
    // alone, which keeps the measure from being computed.
    computed.Scores.Test[1] = 12;
    computed.Scores.TestMissing[1] = false;
    return computed;
}

// The numbers are the report's own texts of the same case; a score not entered says so.
TEST(CaseSummary, TakesTheReportsNumbersAndMarksWhatIsNotEntered) {
    const ComputedCase computed = Sample_case();
    const ChangeProfile profile =
        Make_change_profile(computed.Scores, computed.Results, computed.NoteLines,
                            QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0)));
    const CaseSummary summary = Make_case_summary(computed, profile);
    EXPECT_EQ(summary.Version, QString::fromLatin1(ProgramVersion));
    ASSERT_EQ(summary.NoteLines.size(), 2u);

    // Rows count from 0 and measures from 1, so measure 3 is row 2.
    const CaseSummaryRow& story = summary.Rows[2];
    EXPECT_TRUE(story.Computed);
    EXPECT_EQ(story.Test, QStringLiteral("30"));
    EXPECT_EQ(story.Retest, QStringLiteral("35"));
    EXPECT_EQ(story.Tscore, QStringLiteral("44"));
    EXPECT_EQ(story.TscoreLimits, QStringLiteral("41 to 46"));
    EXPECT_EQ(story.PercentLower, QStringLiteral("26.08"));
    EXPECT_EQ(story.PercentLimits, QStringLiteral("19.45 to 33.41"));
    // The report pads its columns; simplified() reduces each run of blanks to one. The blanks put
    // round each number below then make it match a whole column, so 44 would not be found inside
    // 144.
    const QString reportLine =
        QString::fromStdString(Result_line(3, 30, 35, computed.Results[3])).simplified();
    for (const QString& text : {story.Tscore, story.PercentLower}) {
        EXPECT_TRUE(reportLine.contains(QLatin1Char(' ') + text + QLatin1Char(' ')))
            << text.toStdString();
    }

    const CaseSummaryRow& figure = summary.Rows[0];
    EXPECT_FALSE(figure.Computed);
    EXPECT_EQ(figure.Test, QStringLiteral("12"));
    EXPECT_EQ(figure.Retest, QStringLiteral("not entered"));
    EXPECT_TRUE(figure.Tscore.isEmpty());
    EXPECT_EQ(summary.Rows[6].Test, QStringLiteral("not entered"));
}

// One page on either paper, with every part of the summary in its text.
TEST(CaseSummary, ExportsOnePageOnA4AndLetter) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ComputedCase computed = Sample_case();
    const CaseSummary summary = Make_case_summary(
        computed, Make_change_profile(computed.Scores, computed.Results, computed.NoteLines,
                                      QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0))));
    const struct {
        QPageSize::PageSizeId Paper;
        const char* Size;  // as pdfinfo names it
    } papers[] = {{QPageSize::A4, "(A4)"}, {QPageSize::Letter, "(letter)"}};
    for (const auto& paper : papers) {
        // The size goes into the name with its brackets, as in summary-(A4).pdf. QProcess passes
        // the arguments as a list without a shell, so they need no quoting.
        const QString path = folder.filePath(QStringLiteral("summary-%1.pdf").arg(paper.Size));
        Export_case_summary_pdf(path, summary, paper.Paper);
        const QString info = Output_of(QStringLiteral("pdfinfo"), {path});
        // The line end after the 1 keeps 10 or more pages from matching.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +1\\n"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String(paper.Size))) << info.toStdString();
        // The -layout option keeps the cells of a table row on one line, and the final dash sends
        // the text to standard output. With the gaps reduced to single blanks, a whole row can be
        // compared as one string.
        const QString text = Output_of(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), path, QStringLiteral("-")})
                                 .simplified();
        for (const QString& expected :
             {summary.Title, QStringLiteral("Version ") + summary.Version,
              QStringLiteral("Computed: 2026-03-09 14:05:00"),
              QStringLiteral("User's Notes: Case 17, retest"), QStringLiteral("second line"),
              QStringLiteral("Story Immediate 30 35 44 41 to 46 26.08 19.45 to 33.41"),
              QStringLiteral("12 not entered"), QStringLiteral("Percent lower"),
              QStringLiteral("T score for change")}) {
            EXPECT_TRUE(text.contains(expected))
                << paper.Size << ": " << expected.toStdString() << " in " << text.toStdString();
        }
        // One head: the title, the time and the notes once each, the profile drawing none.
        for (const QString& once :
             {summary.Title, QStringLiteral("Computed:"), QStringLiteral("User's Notes:")}) {
            EXPECT_EQ(text.count(once), 1) << paper.Size << ": " << once.toStdString();
        }
        // The measure with its test score alone says which score is missing on the profile.
        EXPECT_TRUE(text.contains(QStringLiteral("Figure Immediate retest not entered")))
            << text.toStdString();
        // The sample's T score of 44 lies within its limits of 41 to 46, so the note has no cause
        // to appear.
        EXPECT_FALSE(text.contains(From_view(OutsideLimitsNote)));

        // The profile reaches the foot of the page: its axis title stands in the lowest tenth of
        // the printable height, on either paper.
        const std::vector<PdfPage> pages = Read_pdf(path);
        ASSERT_EQ(pages.size(), 1u);
        // Bottom grows down the page, so the largest one belongs to the lowest word.
        double lowest = 0;
        for (const PdfLine& line : pages[0].Lines) {
            for (const PdfWord& word : line.Words) lowest = std::max(lowest, word.Bottom);
        }
        // The 15 mm margin in points is 15 / 25.4 * 72, about 42.5. On A4, about 842 points high,
        // the lowest word must then end between about 724 and 800, the upper bound allowing one
        // point past the margin.
        const double margin = 15 / 25.4 * 72;
        EXPECT_GT(lowest, margin + 0.9 * (pages[0].Height - 2 * margin)) << paper.Size;
        EXPECT_LT(lowest, pages[0].Height - margin + 1) << paper.Size;
    }
}

// The note on a point T score outside its own limits stands under the profile exactly when some
// measure has one, naming that measure.
TEST(CaseSummary, NotesAPointTscoreOutsideItsLimitsOnlyWhenThereIsOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Measure 7 falling from 120 to 0 gets a T score of -89 with limits of -239 to -168, so the
    // point lies above its own upper limit. Measure 3 is in both cases to show that a measure
    // within its limits is not named.
    const struct {
        ComputedCase Computed;
        bool Noted;
    } cases[] = {{Case_of({{7, 120, 0}, {3, 30, 35}}, {}), true},
                 {Case_of({{7, 60, 55}, {3, 30, 35}}, {}), false}};
    for (const auto& c : cases) {
        const CaseSummary summary = Make_case_summary(
            c.Computed, Make_change_profile(c.Computed.Scores, c.Computed.Results, {},
                                            QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0))));
        const QString path =
            folder.filePath(c.Noted ? QStringLiteral("far.pdf") : QStringLiteral("plain.pdf"));
        Export_case_summary_pdf(path, summary, QPageSize::A4);
        // A note wrapped on the page still matches, since simplified() turns line breaks into
        // blanks as well.
        const QString text =
            Output_of(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
        const QString note =
            QStringLiteral("* Speed Info Processing: ") + From_view(OutsideLimitsNote);
        EXPECT_EQ(text.contains(note), c.Noted) << text.toStdString();
        EXPECT_EQ(text.count(From_view(OutsideLimitsNote)), c.Noted ? 1 : 0);
        // The list holds one text for each measure concerned, the same text as on the page, and is
        // empty when there is none.
        EXPECT_EQ(Outside_limits_texts(summary), c.Noted ? QStringList{note} : QStringList{});
    }
}

// The report rounds scores to whole numbers; the summary, the one place that shows them as
// entered, keeps every digit typed (normalised), on the page as in its rows.
TEST(CaseSummary, ShowsTheScoresAsEntered) {
    CaseEntries entries;
    // The arrays run from measure 1 to 7, and an empty text is a score not entered. The others
    // cover the forms to normalise: a leading zero and a trailing one (030.50 gives 30.5), a bare
    // point at the end (12. gives 12) or at the start (.25 gives 0.25), and a fraction of zeros
    // (7.000 gives 7).
    entries.Scores.TestTexts = PerMeasure<std::string>(
        std::array<std::string, MeasureCount>{"0.12", "", "030.50", "42.5", "7", "12.", ".25"});
    entries.Scores.RetestTexts = PerMeasure<std::string>(
        std::array<std::string, MeasureCount>{"1", "", "31.", "30.25", "7.000", "", "100.5"});
    const auto outcome = Score_entries(entries, false);
    // Stops the test here if scoring gave the other alternative, where std::get would throw.
    ASSERT_TRUE(std::holds_alternative<CaseOutcome>(outcome));
    // This refers into outcome, which must stay alive as long as computed is used.
    const ComputedCase& computed = std::get<CaseOutcome>(outcome).Computed;
    const CaseSummary summary = Make_case_summary(
        computed, Make_change_profile(computed.Scores, computed.Results, computed.NoteLines,
                                      QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0))));
    const std::array<std::pair<const char*, const char*>, MeasureCount> shown{
        {{"0.12", "1"},
         {"not entered", "not entered"},
         {"30.5", "31"},
         {"42.5", "30.25"},
         {"7", "7"},
         {"12", "not entered"},
         {"0.25", "100.5"}}};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(summary.Rows[i].Test, QString::fromLatin1(shown[i].first)) << i + 1;
        EXPECT_EQ(summary.Rows[i].Retest, QString::fromLatin1(shown[i].second)) << i + 1;
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("summary.pdf"));
    Export_case_summary_pdf(path, summary, QPageSize::A4);
    const QString text = Output_of(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), path, QStringLiteral("-")})
                             .simplified();
    // The blank at the end closes the retest score, so that 1 in the next check cannot match the
    // start of a longer number such as 10.
    EXPECT_TRUE(text.contains(QStringLiteral("Story Delayed 42.5 30.25 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Figure Immediate 0.12 1 "))) << text.toStdString();
}

}  // namespace
}  // namespace norav::tests
