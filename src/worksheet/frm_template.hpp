#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "scoring/per_measure.hpp"

class QFrame;
class QLabel;
class QPlainTextEdit;

namespace norav {

class CommandButton;
class NotesMemo;
class ScoreField;
class UiServices;
struct ComputedCase;

// The worksheet, the program's main window: the description of the method, the notes, the test
// and retest score of seven measures, and the Compute, New Case, Clear Data, View Results and
// Exit commands. It computes nothing itself: Compute hands the entries to the scoring engine and
// the outcome to its owner.
class TfrmTemplate : public QWidget {
    Q_OBJECT
  public:
    static constexpr int RowCount = MeasureCount + 1;  // the catalogue's measures and the age row

    // programFolder is where the saved worksheet file goes (Saved_worksheet_folder in the
    // program: beside the executable, or the user's data folder when installed).
    TfrmTemplate(UiServices& ui, std::filesystem::path programFolder);
    ~TfrmTemplate() override;

    // Receives the outcome of every successful Compute. It runs inside Compute's guarded action,
    // not through the event loop, so that whatever it throws ends Compute with the error box.
    using CaseHandler = std::function<void(const ComputedCase&)>;
    void Set_case_computed(CaseHandler handler) { caseComputed_ = std::move(handler); }
    const std::filesystem::path& Program_folder() const { return programFolder_; }

    // Test field of row 1..RowCount (the last is the hidden age field) and retest field of row
    // 1..MeasureCount.
    ScoreField* Test_field(int row) const;
    ScoreField* Retest_field(int row) const;
    NotesMemo* Notes() const { return memoComments; }
    QLabel* Notes_count() const { return notesCount_; }

    // From now on Compute computes nothing and shows reason in the error box instead: this build
    // failed its self-test.
    void Refuse_compute(std::string reason) { computeRefusal_ = std::move(reason); }

    // What the results viewer holds, as its owner reports it: View Results is enabled while it
    // holds text, and New Case, which empties it, asks first while some of that text is not
    // saved.
    void Set_results_state(bool hasText, bool unsaved);

    void cmdComputeClick();
    void btnNewCaseClick();
    void btnclearDataClick();
    void btnViewResultsClick();
    void ExitBtnClick();

    // Writes the test column to the saved worksheet file; throws FileError when it cannot.
    void SaveCurrentData();

  signals:
    // Exit was confirmed or the close box was used: the program ends.
    void Terminate_requested();
    // View Results was pressed: the owner shows the results viewer in place of this window.
    void Results_requested();
    // New Case emptied the worksheet: the owner empties the results viewer too, so that the next
    // case's saved, printed and exported reports hold that case alone.
    void New_case_started();
    // Help (or F1) and About were pressed: the owner, which knows the whole program, shows them.
    void Help_requested();
    void About_requested();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build_controls();
    void Set_tab_order();
    void LoadPreviousData();
    void Compute();
    void Set_description(const QString& text);
    void Clear_test_column_and_notes();
    void Show_notes_count();
    void Place_notes_count();

    UiServices& ui_;
    std::string computeRefusal_;
    const std::filesystem::path programFolder_;
    CaseHandler caseComputed_;
    bool unsavedResults_ = false;

    // Configuration of the worksheet template: the measure rows, no grid, no matrix entry.
    int InputRowCount = MeasureCount;
    bool GridMode = false;
    bool MatrixMode = false;

    QPlainTextEdit* DescripFld = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* lblComments = nullptr;
    NotesMemo* memoComments = nullptr;
    QLabel* notesCount_ = nullptr;  // "27 of 250 characters ..." under the notes
    QFrame* Panel1 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    std::array<QLabel*, RowCount> labels_{};           // Label1 .. Label8
    std::array<ScoreField*, RowCount> tests_{};        // txtInput1 .. txtInput7, txtinput8
    std::array<ScoreField*, MeasureCount> retests_{};  // Edit1 .. Edit7
    QFrame* pan1 = nullptr;
    CommandButton* cmdCompute = nullptr;
    CommandButton* btnNewCase = nullptr;
    CommandButton* btnclearData = nullptr;
    CommandButton* btnViewResults = nullptr;
    CommandButton* ExitBtn = nullptr;
    CommandButton* btnHelp = nullptr;
    CommandButton* btnAbout = nullptr;
};

}  // namespace norav
