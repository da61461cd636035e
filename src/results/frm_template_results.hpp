#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QStackedWidget;
class QTabBar;

namespace norav {

class ChangeProfileWidget;
class CommandButton;
struct CaseSummary;
class UiServices;
struct ChangeProfile;
struct ComputedCase;

// The results viewer: holds the reports of every Compute since start-up (or since Clear
// Results) in an editable fixed-pitch text, saves it to a file, prints all of it or the selected
// part, and asks its owner to lead back to the worksheet. A second page shows the change profile
// of the latest Compute; the report and the profile export together to PDF, the profile alone to
// PNG or SVG. It computes nothing: report and profile are both drawn from the computed case.
class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmTemplateResults(UiServices& ui);
    ~TfrmTemplateResults() override;

    QPlainTextEdit* Results() const { return memoResults; }
    // True when the text holds at least one line.
    bool Has_lines() const;
    // True when the text holds lines changed since it was last saved or exported as PDF.
    bool Has_unsaved_lines() const;
    // Shows the outcome of a Compute: the window comes up with its caption, the case's report
    // under the present text and its change profile in place of the one before. Report lines and
    // profile are made first, so that a failure (thrown to the caller) changes nothing.
    void Show_case(const ComputedCase& computed);
    // Adds lines under the present text and brings the report page to the front.
    void Append_lines(const std::vector<std::string>& lines);
    ChangeProfileWidget* Profile_view() const { return profileView_; }
    // The page in front: 0 the report text, 1 the change profile.
    QTabBar* Page_tabs() const { return pageTabs_; }

    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void PrintAllClick();
    void PrintSelectionClick();
    void PrintPreviewClick();
    void ExportPdfClick();
    void ExportCaseSummaryClick();
    void PrintCaseSummaryClick();
    void SaveProfileImageClick();
    void AboutClick();
    void HelpClick();

  signals:
    // Return to Worksheet was pressed: the owner hides this window and shows the worksheet.
    void Return_requested();
    // Exit was confirmed: the program ends.
    void Terminate_requested();
    // Help > About was chosen: the owner, which knows the whole program, shows the About box.
    void About_requested();
    // Help > Help... or F1: the owner shows the keys of both windows.
    void Help_requested();
    // The text changed, or was saved: Has_lines and Has_unsaved_lines may answer otherwise now.
    void Text_state_changed();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build_controls();
    void Build_menus();
    void Build_page_tabs();
    void Set_profile(const ChangeProfile& profile);
    void Profile_changed();
    void Print(const QString& text);
    void Paint_report(QPrinter& printer, const QString& text) const;

    UiServices& ui_;
    QString lastFileName_ = QStringLiteral("results.txt");
    bool savedName_ = false;  // lastFileName_ is a name the user chose
    QString lastPdfName_ = QStringLiteral("results.pdf");
    QString lastImageName_ = QStringLiteral("change-profile.png");
    QString lastSummaryName_ = QStringLiteral("case-summary.pdf");
    // The one-page summary of the latest Compute; it goes with the report, as the profile does.
    std::unique_ptr<CaseSummary> summary_;

    QMenu* fileMenu_ = nullptr;
    QAction* saveImageAction_ = nullptr;
    QAction* summaryAction_ = nullptr;
    QAction* printSummaryAction_ = nullptr;
    QMenu* printerMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QTabBar* pageTabs_ = nullptr;
    QWidget* pageTabsPlace_ = nullptr;  // keeps the tabs' place free in the menu bar
    QStackedWidget* pages_ = nullptr;
    ChangeProfileWidget* profileView_ = nullptr;
    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    CommandButton* cmdSaveOutput = nullptr;
    CommandButton* cmdClearResults = nullptr;
    CommandButton* cmdReturn = nullptr;
    CommandButton* cmdExit = nullptr;
};

}  // namespace norav
