// The results viewer's change profile page and its exports, driven through the cases of
// Compute and the viewer's menu actions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <fstream>
#include <limits>

#include "pdf_text.hpp"
#include "results/change_profile_texts.hpp"
#include "results/change_profile_widget.hpp"
#include "results/frm_template_results.hpp"
#include "ui/application_title.hpp"
#include "viewer_fixture.hpp"

namespace norav::tests {
namespace {

// Half a unit of the last digit shown.
double Half(double unit) { return unit / 2; }

// In the order of the profile's rows, which count from 0: measure 3, Story Immediate, is
// Labels[2].
const char* const Labels[] = {
    "Figure Immediate",       "Figure Delayed",           "Story Immediate",      "Story Delayed",
    "List Learning (1 to 5)", "Design Learning (1 to 5)", "Speed Info Processing"};

// Adds to the viewer fixture what the profile tests share: paths in the temporary folder, access
// to the menu actions and to the profile shown, and one standard case to start from.
class ViewerProfileTest : public ViewerFixture {
  protected:
    QString In_folder(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    // Hidden entries are listed too, so a temporary file left behind by a failed write would be
    // noticed.
    QStringList Folder_entries() const {
        return QDir(folder_.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Finds an action by its object name. Triggering it also tests that the action is connected,
    // which a direct call of the click method does not.
    QAction* Action(const char* name) const {
        QAction* action = Viewer().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // Refers to what the view holds at the moment, so a test that compares before and after has to
    // copy the values first.
    const std::optional<ChangeProfile>& Profile() const {
        return Viewer().Profile_view()->Profile();
    }

    // Story Immediate at test 30 and retest 35, every other measure left empty.
    void Compute_story_immediate() {
        // The second note is there to show that the profile takes the first note line and leaves
        // the others out. A failed ASSERT here returns from this helper alone, which is why the
        // tests call it inside ASSERT_NO_FATAL_FAILURE.
        Viewer().Show_case(Case_of({{3, 30, 35}}, {"Case 17", "Retest"}));
        ASSERT_TRUE(ui_.Errors.empty()) << ui_.Errors[0].Text.toStdString();
        ASSERT_TRUE(Profile());
    }

    // The words of a PDF page, line by line, each line's words joined by one space.
    static QStringList Page_lines(const PdfPage& page) {
        QStringList lines;
        for (const PdfLine& line : page.Lines) lines << line.Texts().join(QLatin1Char(' '));
        return lines;
    }
};

TEST_F(ViewerProfileTest, ComputeHandsTheViewerTheProfileOfThatCompute) {
    // A second of slack on both sides lets a time kept in whole seconds still lie between the
    // bounds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const ChangeProfile& profile = *Profile();
    for (std::size_t k = 0; k < MeasureCount; ++k) {
        EXPECT_EQ(profile.Rows[k].Label, QLatin1String(Labels[k]));
        // The one measure entered is number 3, which is row 2; the other six rows must be marked
        // as missing.
        EXPECT_EQ(profile.Rows[k].Missing, k != 2) << Labels[k];
    }
    // The worked example of Story Immediate: T 43.59 with 95% limits 41.38 to 45.71.
    EXPECT_NEAR(profile.Rows[2].Tscore, 43.59, Half(1e-2));
    EXPECT_NEAR(profile.Rows[2].TscoreLow, 41.38, Half(1e-2));
    EXPECT_NEAR(profile.Rows[2].TscoreHigh, 45.71, Half(1e-2));
    EXPECT_EQ(profile.FirstNoteLine, QStringLiteral("Case 17"));
    EXPECT_GE(profile.ComputedAt, before);
    EXPECT_LE(profile.ComputedAt, after);
    EXPECT_TRUE(Action("SaveProfileImage")->isEnabled());

    // The next Compute replaces it; the report page comes to the front again.
    Viewer().Page_tabs()->setCurrentIndex(1);
    // Hidden and with the profile page in front, so the checks below show that Show_case itself
    // brings the window and the report page back.
    Viewer().hide();
    Viewer().Show_case(Case_of({{1, 40, 45}, {3, 30, 35}}));
    ASSERT_TRUE(Profile());
    EXPECT_FALSE(Profile()->Rows[0].Missing);
    // Half(1e-2) is 0.005, the most a value may differ and still round to the two decimals given.
    // Entering measure 1 as well must not change the result of measure 3.
    EXPECT_NEAR(Profile()->Rows[2].Tscore, 43.59, Half(1e-2));
    EXPECT_EQ(Viewer().Page_tabs()->currentIndex(), 0);
    EXPECT_TRUE(Viewer().Results()->isVisible());
}

// A case the report cannot be written from (a number that is not finite) is refused before
// anything changes: report, profile, caption and visibility stay as they were.
TEST_F(ViewerProfileTest, ACaseThatFailsLeavesTheReportAndTheProfileAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    // A copy, because Profile() would refer to the new profile if the failing case replaced it.
    const ChangeProfile before = *Profile();
    const QString report = Viewer().Results()->toPlainText();
    // Hidden first, so a viewer that showed itself before refusing the case would be caught.
    Viewer().hide();
    ComputedCase broken = Case_of({{1, 40, 45}});
    // The value is spoilt after the computation, so the failure arises when the case is shown.
    // Results counts measures from 1, so this is the measure of Rows[0].
    broken.Results[1].Tscore = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(Viewer().Show_case(broken), std::invalid_argument);
    ASSERT_TRUE(Profile());
    EXPECT_EQ(Profile()->ComputedAt, before.ComputedAt);
    // The broken case has measure 1 entered, so this row would no longer be missing if its profile
    // had been taken over.
    EXPECT_TRUE(Profile()->Rows[0].Missing);
    EXPECT_EQ(Viewer().Results()->toPlainText(), report);
    EXPECT_FALSE(Viewer().isVisible());
}

TEST_F(ViewerProfileTest, TheTabsTurnBetweenTheReportAndTheProfileInTheSamePlace) {
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    QTabBar* tabs = Viewer().Page_tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Report"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Change profile"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(Viewer().Results()->isVisible());
    EXPECT_FALSE(Viewer().Profile_view()->isVisible());

    // The position is measured against the central widget, so the menu bar and the window frame do
    // not enter into it.
    const QWidget* client = Viewer().centralWidget();
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(Viewer().Results()->isVisible());
    EXPECT_TRUE(Viewer().Profile_view()->isVisible());
    EXPECT_EQ(Viewer().Profile_view()->mapTo(client, QPoint(0, 0)), QPoint(20, 10));
    EXPECT_EQ(Viewer().Profile_view()->size(), QSize(749, 452));
    EXPECT_EQ(client->size(), QSize(792, 554));

    // Ctrl+Page Up and Ctrl+Page Down turn the pages from the keyboard, even from the text.
    QApplication::setActiveWindow(&Viewer());
    // Shortcuts work in the active window, so the keys are sent after the window has become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    QTest::keyClick(&Viewer(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The text widget has its own use for the page keys. With the focus there, the test shows that
    // the viewer's shortcut still gets the key.
    Viewer().Results()->setFocus();
    QTest::keyClick(Viewer().Results(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(ViewerProfileTest, ExportPdfWritesTheReportAsItPrintsThenTheProfile) {
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    // The user's own edits are part of the report that is exported.
    QTextCursor cursor(Viewer().Results()->document());
    // A new cursor stands at the start of the document, so the text goes into the first line. That
    // line is blank in the report, which is why the first printed line below holds these words
    // alone.
    cursor.insertText(QStringLiteral("Reviewed by the examiner"));
    const QString path = In_folder(QStringLiteral("case 17.pdf"));
    // The fake dialog answers with this name; leaving it empty stands for Cancel.
    ui_.ChosenName = path;
    Action("ExportPdf")->trigger();
    ASSERT_TRUE(ui_.Errors.empty()) << ui_.Errors[0].Text.toStdString();
    ASSERT_EQ(ui_.ExportDialogs.size(), 1u);
    EXPECT_EQ(ui_.ExportDialogs[0].Proposed, QStringLiteral("results.pdf"));
    EXPECT_EQ(ui_.ExportDialogs[0].Filter, QStringLiteral("*.pdf"));

    const std::vector<PdfPage> pages = Read_pdf(path);
    // One page for the short report and one for the profile after it.
    ASSERT_EQ(pages.size(), 2u);
    const QStringList printed = Page_lines(pages[0]);
    QStringList report;
    // Blank lines leave no words in the PDF, and the words read back are joined by single spaces.
    // The report is therefore compared without its blank lines and with runs of spaces reduced to
    // one.
    for (const QString& line : Viewer().Results()->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) report << line.simplified();
    }
    EXPECT_EQ(printed.join(QLatin1Char('\n')).toStdString(),
              report.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(printed.value(0), QStringLiteral("Reviewed by the examiner"));

    const QString profilePage = Page_lines(pages[1]).join(QLatin1Char('\n'));
    for (const char* label : Labels) {
        EXPECT_TRUE(profilePage.contains(QLatin1String(label))) << label;
    }
    // Seven measures less the one entered.
    EXPECT_EQ(profilePage.count(Not_entered_text()), 6);
    // Trimmed, because a space at either end of the prefix need not survive the reading back as
    // words.
    EXPECT_TRUE(profilePage.contains(Computed_prefix().trimmed()));
    EXPECT_TRUE(profilePage.contains(QStringLiteral("Case 17")));
    EXPECT_FALSE(profilePage.contains(QStringLiteral("Retest")));

    // The next export proposes the name chosen last.
    Viewer().ExportPdfClick();
    // The fake dialog still holds the first name, so this second export goes to the same file.
    ASSERT_EQ(ui_.ExportDialogs.size(), 2u);
    EXPECT_EQ(ui_.ExportDialogs[1].Proposed, path);
}

TEST_F(ViewerProfileTest, CancellingAnExportWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    // Compared as a list and not expected to be empty, so the test does not depend on what the
    // folder holds beforehand.
    const QStringList before = Folder_entries();
    ui_.ChosenName.reset();
    Viewer().ExportPdfClick();
    Viewer().SaveProfileImageClick();
    // Both exports did ask for a name, so it is the cancelled dialog that stopped them and not an
    // earlier check.
    EXPECT_EQ(ui_.ExportDialogs.size(), 2u);
    EXPECT_EQ(Folder_entries(), before);
    EXPECT_TRUE(ui_.Errors.empty());
}

TEST_F(ViewerProfileTest, SaveProfileImageWritesPngOrSvgByTheNameChosen) {
    // With no case computed there is no profile to save, and the action starts out disabled.
    EXPECT_FALSE(Action("SaveProfileImage")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    ASSERT_TRUE(Action("SaveProfileImage")->isEnabled());

    ui_.ChosenName = In_folder(QStringLiteral("profile.png"));
    Action("SaveProfileImage")->trigger();
    ASSERT_EQ(ui_.ExportDialogs.size(), 1u);
    EXPECT_EQ(ui_.ExportDialogs[0].Proposed, QStringLiteral("change-profile.png"));
    EXPECT_EQ(ui_.ExportDialogs[0].Filter, QStringLiteral("PNG image (*.png);;SVG image (*.svg)"));
    // Reading the file back as an image shows that it holds a picture that can be decoded, not
    // just that a file exists.
    const QImage image(*ui_.ChosenName);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1800);

    ui_.ChosenName = In_folder(QStringLiteral("profile.svg"));
    Viewer().SaveProfileImageClick();
    // The proposal is the full path chosen last, even though the image saved now is of the other
    // kind.
    EXPECT_EQ(ui_.ExportDialogs[1].Proposed, In_folder(QStringLiteral("profile.png")));
    QFile svg(*ui_.ChosenName);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(svg.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("<svg")));
    // The labels must be in the SVG as readable text; letters drawn as outlines would not be
    // found.
    for (const char* label : Labels) EXPECT_TRUE(content.contains(QLatin1String(label))) << label;
    EXPECT_TRUE(ui_.Errors.empty());
}

TEST_F(ViewerProfileTest, SaveProfileImageWithoutAProfileWarnsAndAsksNoName) {
    // The disabled action would not fire, so the click method is called directly to show that it
    // checks for a profile itself.
    Viewer().SaveProfileImageClick();
    ASSERT_EQ(ui_.Warnings.size(), 1u);
    EXPECT_TRUE(ui_.ExportDialogs.empty());
    EXPECT_TRUE(Folder_entries().isEmpty());
}

// A folder path that runs through a plain file cannot be written, whatever the user's rights.
TEST_F(ViewerProfileTest, AFileThatCannotBeWrittenShowsTheFileLayersMessageAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    std::ofstream((Folder() / "plain-file").string()) << "x";
    const QStringList entries = Folder_entries();
    const QString text = Viewer().Results()->toPlainText();
    // Copied before the failing exports, to be compared with the profile after them.
    const QDateTime computedAt = Profile()->ComputedAt;

    const struct {
        const char* action;
        const char* name;
    } cases[] = {{"ExportPdf", "results.pdf"},
                 {"SaveProfileImage", "profile.png"},
                 {"SaveProfileImage", "profile.svg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for the next case, so that exactly one error can be expected from it.
        ui_.Errors.clear();
        const QString path = In_folder(QStringLiteral("plain-file/") + QLatin1String(c.name));
        ui_.ChosenName = path;
        Action(c.action)->trigger();
        ASSERT_EQ(ui_.Errors.size(), 1u);
        EXPECT_EQ(ui_.Errors[0].Title, Application_title());
        // The file layer's reason, and the file it concerns, as for Save Output.
        EXPECT_EQ(ui_.Errors[0].Text, QStringLiteral("Cannot create file ") + path +
                                          QStringLiteral(": Not a directory."));
        // The same entries as before: the failed export left no new file, not even a hidden one.
        EXPECT_EQ(Folder_entries(), entries);
        EXPECT_EQ(Viewer().Results()->toPlainText(), text);
        ASSERT_TRUE(Profile());
        EXPECT_EQ(Profile()->ComputedAt, computedAt);
    }
    // A failed name is not proposed again.
    ui_.ChosenName.reset();
    // The three failed names must not have been remembered, so the default name is proposed. The
    // failed exports opened dialogs too, hence back().
    Viewer().ExportPdfClick();
    EXPECT_EQ(ui_.ExportDialogs.back().Proposed, QStringLiteral("results.pdf"));
}

TEST_F(ViewerProfileTest, ShortcutsAreBoundToTheirActionsAndWinInTheReportText) {
    const struct {
        const char* action;
        Qt::Key key;
    } bindings[] = {{"SaveOutput", Qt::Key_S}, {"ExportPdf", Qt::Key_E}, {"PrintAll", Qt::Key_P}};
    for (const auto& b : bindings) {
        EXPECT_EQ(Action(b.action)->shortcut(), QKeySequence(Qt::CTRL | b.key)) << b.action;
    }

    // The text is the measure for the last check: a shortcut that reached the editor as typing
    // could alter it.
    Viewer().Append_lines({"report"});
    Viewer().show();
    QApplication::setActiveWindow(&Viewer());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    Viewer().Results()->setFocus();
    // Without the focus in the text, the keys below would not test that the shortcuts win over the
    // editor.
    ASSERT_EQ(QApplication::focusWidget(), Viewer().Results());

    ui_.ChosenName.reset();  // every dialog is cancelled
    QTest::keyClick(Viewer().Results(), Qt::Key_S, Qt::ControlModifier);
    // Save Output is recorded in ProposedNames and the exports in ExportDialogs, so the two counts
    // tell which action a key started.
    EXPECT_EQ(ui_.ProposedNames.size(), 1u);
    QTest::keyClick(Viewer().Results(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(ui_.ExportDialogs.size(), 1u);
    QTest::keyClick(Viewer().Results(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(ui_.PrintersRequested, 1);
    EXPECT_EQ(Viewer().Results()->toPlainText(), QStringLiteral("report"));
}

TEST_F(ViewerProfileTest, PrintPreviewShowsThePagesAsPrintAllPrintsThem) {
    std::vector<std::string> lines;
    // At roughly 83 lines a page, 120 lines run on to a second page, and the 300 characters that
    // follow are wider than a page. The comparison thus covers page breaks and broken lines.
    for (int i = 1; i <= 120; ++i) lines.push_back(" Line " + std::to_string(i));
    lines.push_back(std::string(300, 'x'));
    Viewer().Append_lines(lines);

    ui_.PreviewPdfPath = In_folder(QStringLiteral("preview.pdf"));
    Action("PrintPreview")->trigger();
    EXPECT_EQ(ui_.Previews, 1);
    // Checked before PrintAllClick, which does ask for a printer.
    EXPECT_EQ(ui_.PrintersRequested, 0);  // no printer needed to look at the pages
    ui_.PdfPath = In_folder(QStringLiteral("printed.pdf"));
    Viewer().PrintAllClick();
    ASSERT_TRUE(ui_.Errors.empty());

    const std::vector<PdfPage> preview = Read_pdf(ui_.PreviewPdfPath);
    const std::vector<PdfPage> printed = Read_pdf(*ui_.PdfPath);
    ASSERT_GE(printed.size(), 2u);
    ASSERT_EQ(preview.size(), printed.size());
    for (std::size_t p = 0; p < printed.size(); ++p) {
        ASSERT_EQ(preview[p].Lines.size(), printed[p].Lines.size());
        for (std::size_t l = 0; l < printed[p].Lines.size(); ++l) {
            EXPECT_EQ(preview[p].Lines[l].Texts(), printed[p].Lines[l].Texts());
            // Compared as equal doubles and not within a tolerance: preview and print must lay out
            // the pages in the same way, not merely alike.
            EXPECT_DOUBLE_EQ(preview[p].Lines[l].Top, printed[p].Lines[l].Top);
        }
    }
}

TEST_F(ViewerProfileTest, ClearResultsClearsTheProfileWithTheReport) {
    ASSERT_NO_FATAL_FAILURE(Compute_story_immediate());
    Viewer().cmdClearResultsClick();
    EXPECT_FALSE(Viewer().Has_lines());
    EXPECT_FALSE(Profile());
    EXPECT_FALSE(Action("SaveProfileImage")->isEnabled());
    // The view also tells assistive technology that no profile is left, so the old values are not
    // read out.
    EXPECT_EQ(Viewer().Profile_view()->accessibleDescription(), No_profile_text());

    // An export now holds neither the cleared report nor its profile.
    ui_.ChosenName = In_folder(QStringLiteral("after-clear.pdf"));
    Viewer().ExportPdfClick();
    const std::vector<PdfPage> pages = Read_pdf(*ui_.ChosenName);
    // One page, where a case with a profile gives at least two: the empty report still takes its
    // page and the profile page is left out.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].Lines.empty());
}

}  // namespace
}  // namespace norav::tests
