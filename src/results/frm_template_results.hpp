#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

class QFrame;
class QMenu;
class QPlainTextEdit;

namespace norav {

class CommandButton;
class UiServices;

// The results viewer: holds the reports of every Compute since start-up (or since Clear
// Results) in an editable fixed-pitch text, saves it to a file, prints all of it or the selected
// part, and leads back to the worksheet. It computes nothing.
class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmTemplateResults(UiServices& ui);
    ~TfrmTemplateResults() override;

    void Set_worksheet(QWidget* worksheet) { worksheet_ = worksheet; }

    QPlainTextEdit* Results() const { return memoResults; }
    // True when the text holds at least one line.
    bool Has_lines() const;
    // Adds lines under the present text.
    void Append_lines(const std::vector<std::string>& lines);

    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void PrintAllClick();
    void PrintSelectionClick();

  signals:
    // Exit was confirmed: the program ends.
    void Terminate_requested();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build_controls();
    void Print(const QString& text);

    UiServices& ui_;
    QWidget* worksheet_ = nullptr;
    QString lastFileName_ = QStringLiteral("results.txt");

    QMenu* printerMenu_ = nullptr;
    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    CommandButton* cmdSaveOutput = nullptr;
    CommandButton* cmdClearResults = nullptr;
    CommandButton* cmdReturn = nullptr;
    CommandButton* cmdExit = nullptr;
};

}  // namespace norav
