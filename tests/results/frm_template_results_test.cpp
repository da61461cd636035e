#include "results/frm_template_results.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <fstream>
#include <iterator>

#include "app/application_title.hpp"
#include "support/temp_folder.hpp"
#include "window_fixture.hpp"

namespace norav::testing {
namespace {

namespace fs = std::filesystem;

using test_support::Read_bytes;

class ViewerTest : public WindowFixture {
  protected:
    QString In_folder(const char* name) const {
        return QString::fromStdString((Folder() / name).string());
    }
};

TEST_F(ViewerTest, HasItsFixedClientAreaButtonsAndMenu) {
    const QWidget* client = Viewer().centralWidget();
    EXPECT_EQ(client->size(), QSize(792, 554));
    EXPECT_EQ(Viewer().minimumSize(), Viewer().maximumSize());
    const struct {
        const char* name;
        const char* caption;
        QRect place;
    } buttons[] = {
        {"cmdSaveOutput", "Save Output", {28, 488, 161, 37}},
        {"cmdClearResults", "Clear Results", {220, 488, 161, 37}},
        {"cmdReturn", "Return to Worksheet", {411, 488, 161, 37}},
        {"cmdExit", "Exit", {603, 488, 161, 37}},
    };
    for (const auto& b : buttons) {
        const auto* button = client->findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(button->geometry(), b.place) << b.name;
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->font().pixelSize(), 13);
        EXPECT_FALSE(button->accessibleName().isEmpty());
    }
    EXPECT_EQ(Viewer().Results()->mapTo(client, QPoint(0, 0)), QPoint(20, 10));
    EXPECT_EQ(Viewer().Results()->size(), QSize(749, 452));
    EXPECT_EQ(Viewer().Results()->font().pixelSize(), 12);
    EXPECT_TRUE(QFontInfo(Viewer().Results()->font()).fixedPitch());
    EXPECT_FALSE(Viewer().Results()->isReadOnly());

    const QList<QAction*> menus = Viewer().menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    QStringList fileItems;
    for (const QAction* item : menus[0]->menu()->actions()) fileItems << item->text();
    EXPECT_EQ(fileItems, (QStringList{"Save Output", "Export PDF...", "Save Profile Image...", "",
                                      "Print Preview..."}));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Printer options..."));
    const QList<QAction*> items = menus[1]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Print All"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Print Selection"));
}

TEST_F(ViewerTest, FirstShownWithTheFocusOnReturnAndTabsInOrder) {
    Viewer().show();
    QApplication::setActiveWindow(&Viewer());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer()));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdReturn"));
    Viewer().Results()->setFocus();
    QStringList visited{QStringLiteral("memoResults")};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, (QStringList{"memoResults", "cmdSaveOutput", "cmdClearResults", "cmdReturn",
                                    "cmdExit"}));
}

TEST_F(ViewerTest, AppendsBelowTheTextItHolds) {
    EXPECT_FALSE(Viewer().Has_lines());
    Viewer().Append_lines({"", "first", "", ""});
    EXPECT_TRUE(Viewer().Has_lines());
    Viewer().Append_lines({"second"});
    EXPECT_EQ(Viewer().Results()->toPlainText(), QStringLiteral("\nfirst\n\n\nsecond"));
}

TEST_F(ViewerTest, ShowsTheReportsWidestRuleOnOneLine) {
    Viewer().Append_lines({std::string(101, '_'), "end"});
    Viewer().show();
    QPlainTextEdit* memo = Viewer().Results();
    const QTextBlock rule = memo->document()->firstBlock();
    qobject_cast<QPlainTextDocumentLayout*>(memo->document()->documentLayout())
        ->ensureBlockLayout(rule);
    EXPECT_EQ(rule.layout()->lineCount(), 1);
}

TEST_F(ViewerTest, SaveOutputWritesTheLinesWithCrLfBetweenThem) {
    Viewer().Append_lines({"", "TITLE", "", " row 1", "", ""});
    // The user's own edits are saved too.
    QTextCursor cursor(Viewer().Results()->document());
    cursor.insertText(QStringLiteral("typed "));
    ui_.ChosenName = In_folder("results.txt");
    Viewer().cmdSaveOutputClick();
    EXPECT_EQ(Read_bytes(Folder() / "results.txt"), "typed \r\nTITLE\r\n\r\n row 1\r\n\r\n");
    ASSERT_EQ(ui_.ProposedNames.size(), 1u);
    EXPECT_EQ(ui_.ProposedNames[0], QStringLiteral("results.txt"));

    // Next time the dialog proposes the name last chosen; a name without extension stays so.
    ui_.ChosenName = In_folder("case17");
    Viewer().cmdSaveOutputClick();
    EXPECT_EQ(ui_.ProposedNames[1], In_folder("results.txt"));
    EXPECT_TRUE(fs::exists(Folder() / "case17"));
    EXPECT_FALSE(fs::exists(Folder() / "case17.txt"));
}

TEST_F(ViewerTest, LongLinesAreSavedWithoutTheScreensWrapping) {
    const std::string longLine(300, 'x');
    Viewer().Append_lines({longLine, "end"});
    ui_.ChosenName = In_folder("long.txt");
    Viewer().cmdSaveOutputClick();
    EXPECT_EQ(Read_bytes(Folder() / "long.txt"), longLine + "\r\nend");
}

TEST_F(ViewerTest, CancellingTheDialogWritesNothing) {
    Viewer().Append_lines({"text"});
    ui_.ChosenName.reset();
    Viewer().cmdSaveOutputClick();
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_TRUE(ui_.Errors.empty());
}

TEST_F(ViewerTest, ClearResultsThenSaveWritesAnEmptyFile) {
    Viewer().Append_lines({"", "TITLE"});
    Viewer().cmdClearResultsClick();
    EXPECT_FALSE(Viewer().Has_lines());
    ui_.ChosenName = In_folder("empty.txt");
    Viewer().cmdSaveOutputClick();
    EXPECT_TRUE(fs::exists(Folder() / "empty.txt"));
    EXPECT_EQ(fs::file_size(Folder() / "empty.txt"), 0u);
}

TEST_F(ViewerTest, SaveAndExportNameTheFileTheyCannotWrite) {
    Viewer().Append_lines({"kept"});
    fs::create_directory(Folder() / "taken");
    ui_.ChosenName = In_folder("taken");
    Viewer().cmdSaveOutputClick();
    Viewer().ExportPdfClick();
    ASSERT_EQ(ui_.Errors.size(), 2u);
    for (const auto& error : ui_.Errors) {
        EXPECT_TRUE(error.Text.contains(In_folder("taken"))) << error.Text.toStdString();
    }
    EXPECT_TRUE(fs::is_directory(Folder() / "taken"));
    EXPECT_EQ(Viewer().Results()->toPlainText(), QStringLiteral("kept"));
}

TEST_F(ViewerTest, AFileThatCannotBeWrittenIsReportedAndTheTextKept) {
    Viewer().Append_lines({"kept"});
    std::ofstream(Folder() / "plain-file") << "x";
    ui_.ChosenName = In_folder("plain-file") + QStringLiteral("/results.txt");
    Viewer().cmdSaveOutputClick();
    ASSERT_EQ(ui_.Errors.size(), 1u);
    EXPECT_EQ(ui_.Errors[0].Title, Application_title());
    EXPECT_TRUE(ui_.Errors[0].Text.endsWith(QLatin1Char('.')));
    EXPECT_EQ(Viewer().Results()->toPlainText(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace norav::testing
