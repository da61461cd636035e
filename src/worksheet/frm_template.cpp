#include "worksheet/frm_template.hpp"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "outcome/case_outcome.hpp"
#include "outcome/command_captions.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/program_texts.hpp"
#include "ui/command_button.hpp"
#include "ui/focus_ring.hpp"
#include "ui/fonts.hpp"
#include "ui/guarded_action.hpp"
#include "ui/panel.hpp"
#include "ui/plain_text.hpp"
#include "ui/ui_services.hpp"
#include "ui/window_placement.hpp"
#include "worksheet/description_text.hpp"
#include "worksheet/notes_memo.hpp"
#include "worksheet/saved_worksheet.hpp"
#include "worksheet/score_field.hpp"

namespace norav {

namespace {

constexpr int ClientWidth = 792;
constexpr int ClientHeight = 573;
// The description gets a scroll bar when its text is longer than this.
constexpr int DescriptionScrollLength = 550;

// The score panel's fixed geometry, in pixels within the panel: a measure row every RowPitch
// from the first, the age row (hidden in this configuration) under them on the right.
struct ScoreRowGeometry {
    int LabelLeft;
    int TestLeft;
    int RetestLeft;
    int FirstTop;  // of the fields; their label sits four pixels lower
    int RowPitch;
    QSize Field;
    QPoint AgeLabel;
    QPoint AgeField;
};
constexpr ScoreRowGeometry ScoreRows{40, 424, 544, 64, 40, {56, 24}, {320, 316}, {704, 312}};
// New Case, within the score panel: at its right, level with the column headings and below
// the notes even when they have grown. Help and About in the same column, under the rows' top.
constexpr QRect NewCasePlace{624, 40, 128, 30};
constexpr QRect HelpPlace{624, 256, 128, 30};
constexpr QRect AboutPlace{624, 296, 128, 30};
// The notes' count stands under the notes, whatever their height, in the score panel's empty
// top left of the column headings: at most two lines of a smaller type, wrapped at its width.
constexpr int NotesCountGap = 4;
constexpr int NotesCountTop = 146;
constexpr int NotesCountWidth = 316;
constexpr int NotesCountPixels = 11;
constexpr int AgeRow = TfrmTemplate::RowCount;  // 1-based, after the measures
constexpr auto AgeIndex = static_cast<std::size_t>(AgeRow - 1);

// The age row is the worksheet's own; the rows above it are the catalogue's measures.
constexpr std::string_view AgeCaption = "Individual's age in years :";

QString Row_caption(int row) {
    return From_view(row <= MeasureCount ? Measure(row).EntryCaption : AgeCaption);
}

QLabel* Make_label(QWidget* parent, const QString& name, QPoint place, bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(System_font(bold));
    label->move(place);
    return label;
}

void Set_caption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->setAccessibleName(caption);
    label->adjustSize();
    label->resize(label->width(), 16);
}

}  // namespace

TfrmTemplate::TfrmTemplate(UiServices& ui, std::filesystem::path programFolder)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      ui_(ui),
      programFolder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmTemplate"));
    setFont(System_font());
    setFixedSize(ClientWidth, ClientHeight);
    Build_controls();
    Set_tab_order();
    new FocusRing(this);

    // Creation steps, in order.
    memoComments->clear();
    for (ScoreField* field : tests_) {
        field->clear();
    }
    setWindowTitle(From_view(ProgramTitle));
    Set_description(Description_text());
    for (int row = 1; row <= RowCount; ++row) {
        Set_caption(labels_[static_cast<std::size_t>(row - 1)], Row_caption(row));
    }
    InputRowCount = MeasureCount;
    GridMode = false;    // the template's data grid is not built in this configuration
    MatrixMode = false;  // nor its correlation-matrix entry
    LoadPreviousData();

    Centre_on_screen(*this);
}

TfrmTemplate::~TfrmTemplate() = default;

void TfrmTemplate::Build_controls() {
    DescripFld = new QPlainTextEdit(this);
    DescripFld->setObjectName(QStringLiteral("DescripFld"));
    DescripFld->setGeometry(12, 7, 768, 94);
    DescripFld->setReadOnly(true);
    DescripFld->setFocusPolicy(Qt::ClickFocus);
    DescripFld->setAccessibleName(QStringLiteral("Description of the method"));
    DescripFld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette facePalette = DescripFld->palette();
    facePalette.setColor(QPalette::Base, facePalette.color(QPalette::Button));
    DescripFld->setPalette(facePalette);
    connect(DescripFld, &QPlainTextEdit::textChanged, this, [this] {
        const bool longText = DescripFld->toPlainText().size() > DescriptionScrollLength;
        DescripFld->setVerticalScrollBarPolicy(longText ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
    });

    Panel3 = Make_panel(this, QStringLiteral("Panel3"), From_view(NotesCaption), {12, 106, 768, 33},
                        QFrame::Raised);
    lblComments = Make_label(Panel3, QStringLiteral("lblComments"), {6, 8}, true);
    Set_caption(lblComments, From_view(NotesCaption));

    Panel1 = Make_panel(this, QStringLiteral("Panel1"), QStringLiteral("Scores"),
                        {12, 143, 768, 346}, QFrame::Raised);
    Label10 = Make_label(Panel1, QStringLiteral("Label10"), {432, 40}, true);
    Set_caption(Label10, QStringLiteral("Test:"));
    Label11 = Make_label(Panel1, QStringLiteral("Label11"), {552, 40}, true);
    Set_caption(Label11, QStringLiteral("Retest:"));
    const ScoreRowGeometry& g = ScoreRows;
    for (int row = 1; row <= MeasureCount; ++row) {
        const auto index = static_cast<std::size_t>(row - 1);
        const int top = g.FirstTop + g.RowPitch * (row - 1);
        labels_[index] =
            Make_label(Panel1, QStringLiteral("Label%1").arg(row), {g.LabelLeft, top + 4}, false);
        tests_[index] = new ScoreField(ui_, QStringLiteral("txtInput%1").arg(row), Panel1);
        tests_[index]->setGeometry({QPoint(g.TestLeft, top), g.Field});
        tests_[index]->setAccessibleName(QStringLiteral("%1 test").arg(Row_caption(row)));
        retests_[index] = new ScoreField(ui_, QStringLiteral("Edit%1").arg(row), Panel1);
        retests_[index]->setGeometry({QPoint(g.RetestLeft, top), g.Field});
        retests_[index]->setAccessibleName(QStringLiteral("%1 retest").arg(Row_caption(row)));
    }
    labels_[AgeIndex] =
        Make_label(Panel1, QStringLiteral("Label%1").arg(AgeRow), g.AgeLabel, false);
    tests_[AgeIndex] = new ScoreField(ui_, QStringLiteral("txtinput%1").arg(AgeRow), Panel1);
    tests_[AgeIndex]->setGeometry({g.AgeField, g.Field});
    tests_[AgeIndex]->setAccessibleName(Row_caption(AgeRow));

    // Created after the score panel so that, grown to its full height, it lies over it.
    memoComments = new NotesMemo(this);
    memoComments->setGeometry(112, 110, 666, NotesMemo::CollapsedHeight);
    memoComments->setAccessibleName(From_view(NotesCaption));
    lblComments->setBuddy(memoComments);

    notesCount_ = new QLabel(this);
    notesCount_->setObjectName(QStringLiteral("lblNotesCount"));
    QFont countFont = System_font();
    countFont.setPixelSize(NotesCountPixels);
    notesCount_->setFont(countFont);
    notesCount_->setTextFormat(Qt::PlainText);
    notesCount_->setWordWrap(true);
    connect(memoComments, &NotesMemo::Count_changed, this, &TfrmTemplate::Show_notes_count);
    connect(memoComments, &NotesMemo::Height_changed, this, &TfrmTemplate::Place_notes_count);

    pan1 = Make_panel(this, QStringLiteral("pan1"), QStringLiteral("Commands"), {12, 500, 768, 49},
                      QFrame::Sunken);
    // Mnemonics where the captions allow: Alt+C, Alt+D, Alt+V, Alt+X, and on the score panel
    // Alt+N, Alt+H and Alt+A.
    cmdCompute = new CommandButton(QStringLiteral("cmdCompute"), From_view(ComputeCaption), this,
                                   QLatin1Char('C'));
    cmdCompute->setGeometry(28, 506, 165, 37);
    btnclearData = new CommandButton(QStringLiteral("btnclearData"), QStringLiteral("Clear Data "),
                                     this, QLatin1Char('D'));
    btnclearData->setGeometry(220, 506, 161, 37);
    btnclearData->setToolTip(
        QStringLiteral("Empties the test scores and the notes; keeps the retest scores."));
    ExitBtn = new CommandButton(QStringLiteral("ExitBtn"), QStringLiteral("Exit"), this,
                                QLatin1Char('x'));
    ExitBtn->setGeometry(603, 506, 161, 37);
    // The free place between Clear Data and Exit is where the results viewer has Return to
    // Worksheet, the command that leads the other way.
    btnViewResults = new CommandButton(QStringLiteral("btnViewResults"),
                                       QStringLiteral("View Results"), this, QLatin1Char('V'));
    btnViewResults->setGeometry(411, 506, 161, 37);
    btnViewResults->setToolTip(QStringLiteral("Shows the reports of earlier Computes."));
    btnViewResults->setEnabled(false);
    // New Case empties the score panel, so it sits on it, level with the column headings.
    btnNewCase = new CommandButton(QStringLiteral("btnNewCase"), From_view(NewCaseCaption), Panel1,
                                   QLatin1Char('N'));
    btnNewCase->setGeometry(NewCasePlace);
    btnNewCase->setToolTip(
        QStringLiteral("Empties every score, the notes and the results viewer (Ctrl+N)."));
    // Help (F1) and About from the worksheet too, before any Compute has shown the viewer.
    btnHelp = new CommandButton(QStringLiteral("btnHelp"), QStringLiteral("Help"), Panel1,
                                QLatin1Char('H'));
    btnHelp->setGeometry(HelpPlace);
    btnHelp->setToolTip(QStringLiteral("The keys of the worksheet and the viewer (F1)."));
    btnAbout = new CommandButton(QStringLiteral("btnAbout"), QStringLiteral("About"), Panel1,
                                 QLatin1Char('A'));
    btnAbout->setGeometry(AboutPlace);

    connect(cmdCompute, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    connect(btnNewCase, &QPushButton::clicked, this, &TfrmTemplate::btnNewCaseClick);
    connect(btnclearData, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    connect(btnViewResults, &QPushButton::clicked, this, &TfrmTemplate::btnViewResultsClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmTemplate::Help_requested);
    connect(btnAbout, &QPushButton::clicked, this, &TfrmTemplate::About_requested);
    // Compute's Alt+C is its mnemonic; Ctrl+N runs New Case and F1 Help from anywhere in the
    // window.
    auto* newCaseKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newCaseKey, &QShortcut::activated, btnNewCase, &QPushButton::click);
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, btnHelp, &QPushButton::click);
    Show_notes_count();
    Place_notes_count();
}

void TfrmTemplate::Show_notes_count() {
    notesCount_->setText(memoComments->Count_text());
    notesCount_->resize(NotesCountWidth, notesCount_->heightForWidth(NotesCountWidth));
    notesCount_->setAccessibleName(notesCount_->text());
}

void TfrmTemplate::Place_notes_count() {
    const QRect notes = memoComments->geometry();
    notesCount_->move(notes.left(), std::max(NotesCountTop, notes.bottom() + 1 + NotesCountGap));
    notesCount_->raise();
}

// The fields as entry goes, the test column then the retest column, then the notes and the
// commands in reading order, New Case, Help and About on the score panel's right before the
// command row, so that the chain never jumps back up from the last command but to the first field.
void TfrmTemplate::Set_tab_order() {
    QWidget* previous = tests_[0];
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (std::size_t i = 1; i < retests_.size(); ++i) {
        chain(tests_[i]);
    }
    for (ScoreField* field : retests_) {
        chain(field);
    }
    chain(memoComments);
    chain(btnNewCase);
    chain(btnHelp);
    chain(btnAbout);
    chain(cmdCompute);
    chain(btnclearData);
    chain(btnViewResults);
    chain(ExitBtn);
}

void TfrmTemplate::Set_description(const QString& text) { DescripFld->setPlainText(text); }

ScoreField* TfrmTemplate::Test_field(int row) const {
    return tests_.at(static_cast<std::size_t>(row - 1));
}

ScoreField* TfrmTemplate::Retest_field(int row) const {
    return retests_.at(static_cast<std::size_t>(row - 1));
}

void TfrmTemplate::LoadPreviousData() {
    // The saved values are never read back; the file is only opened and closed again.
    Run_guarded(ui_, this, [this] { Open_and_close_worksheet_file(programFolder_); });
    for (int row = 1; row <= MeasureCount; ++row) {
        const auto index = static_cast<std::size_t>(row - 1);
        labels_[index]->setVisible(row <= InputRowCount);
        tests_[index]->setVisible(row <= InputRowCount);
    }
    labels_[AgeIndex]->setVisible(InputRowCount == RowCount);
    tests_[AgeIndex]->setVisible(InputRowCount == RowCount);
}

void TfrmTemplate::SaveCurrentData() {
    WorksheetTestTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = tests_[i]->text().toStdString();
    }
    Save_worksheet_file(programFolder_, texts);
}

void TfrmTemplate::cmdComputeClick() {
    Run_guarded(ui_, this, [this] { Compute(); });
}

void TfrmTemplate::Compute() {
    if (!computeRefusal_.empty()) {
        throw std::runtime_error(computeRefusal_);
    }
    if (!caseComputed_) {
        throw std::logic_error("Nothing receives the computed case");
    }
    CaseEntries entries;
    for (int k = 1; k <= MeasureCount; ++k) {
        entries.Scores.TestTexts[k] = Test_field(k)->text().toStdString();
        entries.Scores.RetestTexts[k] = Retest_field(k)->text().toStdString();
    }
    entries.Notes = memoComments->toPlainText().toStdString();
    auto checked = Check_case(entries);
    if (const auto* failure = std::get_if<FieldFailure>(&checked)) {
        ui_.Warning(this, QString::fromStdString(failure->Message));
        (failure->Retest ? Retest_field(failure->Measure) : Test_field(failure->Measure))
            ->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The worksheet is saved before computing, so an arithmetic error leaves it saved.
    SaveCurrentData();
    caseComputed_(Compute_checked_case(std::move(std::get<CheckedCase>(checked))));
}

void TfrmTemplate::Clear_test_column_and_notes() {
    for (ScoreField* field : tests_) {
        field->clear();
    }
    memoComments->clear();
    Delete_worksheet_file(programFolder_);
    tests_[0]->setFocus(Qt::OtherFocusReason);
}

void TfrmTemplate::btnclearDataClick() { Clear_test_column_and_notes(); }

// The changeover between two people: nothing of the last one may stay where the next one's
// scores or reports go, neither a retest score left in its field nor a report left in the viewer.
void TfrmTemplate::btnNewCaseClick() {
    if (unsavedResults_ &&
        !ui_.Question(this, QStringLiteral("The results viewer holds reports that are not saved, "
                                           "and a new case empties it. Start a new case?"))) {
        return;
    }
    for (ScoreField* field : retests_) {
        field->clear();
    }
    Clear_test_column_and_notes();
    emit New_case_started();
}

void TfrmTemplate::Set_results_state(bool hasText, bool unsaved) {
    btnViewResults->setEnabled(hasText);
    unsavedResults_ = hasText && unsaved;
}

void TfrmTemplate::btnViewResultsClick() {
    if (btnViewResults->isEnabled()) {
        emit Results_requested();
    }
}

void TfrmTemplate::ExitBtnClick() {
    if (ui_.Question(this, QStringLiteral("Exit from program?"))) {
        emit Terminate_requested();
    }
}

void TfrmTemplate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The rule is for the program's own shows, at start and on return from the viewer. A restore
    // from minimized or a new exposure comes from the window system and leaves the focus alone.
    if (event->spontaneous()) {
        return;
    }
    if (tests_[0]->text().isEmpty()) {
        tests_[0]->setFocus(Qt::OtherFocusReason);
    } else {
        raise();
        activateWindow();
    }
}

void TfrmTemplate::closeEvent(QCloseEvent* event) {
    // The close box ends the program at once, without asking.
    event->accept();
    emit Terminate_requested();
}

}  // namespace norav
