#include "results/frm_template_results.hpp"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <string_view>

#include "results/case_summary.hpp"
#include "results/change_profile.hpp"
#include "results/change_profile_widget.hpp"
#include "results/print_error.hpp"
#include "results/profile_export.hpp"
#include "results/report_file.hpp"
#include "results/report_printer.hpp"
#include "results/report_text_edit.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/program_texts.hpp"
#include "ui/command_button.hpp"
#include "ui/focus_ring.hpp"
#include "ui/fonts.hpp"
#include "ui/guarded_action.hpp"
#include "ui/panel.hpp"
#include "ui/plain_text.hpp"
#include "ui/ui_services.hpp"
#include "ui/window_frame_hints.hpp"
#include "ui/window_placement.hpp"

namespace norav {

namespace {

constexpr int ClientWidth = 792;
constexpr int ClientHeight = 554;
constexpr int ReportPage = 0;
constexpr int ProfilePage = 1;

const QString PdfFilter = QStringLiteral("*.pdf");
#if NORAV_HAVE_SVG
const QString ImageFilter = QStringLiteral("PNG image (*.png);;SVG image (*.svg)");
#else
const QString ImageFilter = QStringLiteral("PNG image (*.png)");  // no Qt Svg (Windows)
#endif

}  // namespace

TfrmTemplateResults::TfrmTemplateResults(UiServices& ui)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(ui) {
    setObjectName(QStringLiteral("frmTemplateResults"));
    setFont(System_font());
    Build_controls();
    new FocusRing(this);
    // Creation step: an empty report text.
    memoResults->clear();
    cmdReturn->setFocus(Qt::OtherFocusReason);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    Centre_on_screen(*this);
}

TfrmTemplateResults::~TfrmTemplateResults() = default;

void TfrmTemplateResults::Build_menus() {
    const auto add = [this](QMenu* menu, const char* name, const QString& text,
                            const QKeySequence& key, void (TfrmTemplateResults::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("FileMenu"));
    fileMenu_->setAccessibleName(QStringLiteral("File"));
    add(fileMenu_, "SaveOutput", QStringLiteral("Save Output"), QKeySequence(Qt::CTRL | Qt::Key_S),
        &TfrmTemplateResults::cmdSaveOutputClick);
    add(fileMenu_, "ExportPdf", QStringLiteral("Export PDF..."), QKeySequence(Qt::CTRL | Qt::Key_E),
        &TfrmTemplateResults::ExportPdfClick);
    saveImageAction_ = add(fileMenu_, "SaveProfileImage", QStringLiteral("Save Profile Image..."),
                           QKeySequence(), &TfrmTemplateResults::SaveProfileImageClick);
    summaryAction_ = add(fileMenu_, "ExportCaseSummary", QStringLiteral("Export Case Summary..."),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                         &TfrmTemplateResults::ExportCaseSummaryClick);
    fileMenu_->addSeparator();
    add(fileMenu_, "PrintPreview", QStringLiteral("Print Preview..."), QKeySequence(),
        &TfrmTemplateResults::PrintPreviewClick);
    printSummaryAction_ =
        add(fileMenu_, "PrintCaseSummary", QStringLiteral("Print Case Summary..."), QKeySequence(),
            &TfrmTemplateResults::PrintCaseSummaryClick);

    printerMenu_ = menuBar()->addMenu(QStringLiteral("Printer options..."));
    printerMenu_->setObjectName(QStringLiteral("PrinterOptions"));
    printerMenu_->setAccessibleName(printerMenu_->title());
    add(printerMenu_, "PrintAll", QStringLiteral("Print All"), QKeySequence(Qt::CTRL | Qt::Key_P),
        &TfrmTemplateResults::PrintAllClick);
    add(printerMenu_, "PrintSelection", QStringLiteral("Print Selection"), QKeySequence(),
        &TfrmTemplateResults::PrintSelectionClick);

    helpMenu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu_->setObjectName(QStringLiteral("HelpMenu"));
    helpMenu_->setAccessibleName(QStringLiteral("Help"));
    add(helpMenu_, "Help", QStringLiteral("Help..."), QKeySequence(Qt::Key_F1),
        &TfrmTemplateResults::HelpClick);
    add(helpMenu_, "About", QStringLiteral("About..."), QKeySequence(),
        &TfrmTemplateResults::AboutClick);

    // F10 or Alt+P opens the printer menu from the keyboard.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_P)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this,
                [this] { menuBar()->setActiveAction(printerMenu_->menuAction()); });
    }
}

// The page tabs sit at the menu bar's right end, so that the report text keeps the whole of its
// panel and the client area keeps its size. They are a child of the window, laid over a place
// kept free in the menu bar's corner: the menu bar offers only its menus to accessibility tools,
// which would never find tabs inside it. The tabs take no focus, so that the window's tab chain
// stays the report text and the four buttons; the keys below turn the pages.
void TfrmTemplateResults::Build_page_tabs() {
    pageTabs_ = new QTabBar(this);
    pageTabs_->setObjectName(QStringLiteral("pageTabs"));
    pageTabs_->setAccessibleName(QStringLiteral("Pages"));
    pageTabs_->setFocusPolicy(Qt::NoFocus);
    pageTabs_->setDocumentMode(true);
    pageTabs_->setDrawBase(false);
    pageTabs_->setExpanding(false);
    pageTabs_->addTab(QStringLiteral("Report"));
    pageTabs_->addTab(QStringLiteral("Change profile"));
    // The menu bar lays its corner out by the size hint, which a bare widget lacks.
    pageTabsPlace_ = new QWidget(menuBar());
    auto* placeLayout = new QHBoxLayout(pageTabsPlace_);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    const QSize tabsSize = pageTabs_->sizeHint();
    placeLayout->addSpacerItem(new QSpacerItem(tabsSize.width(), tabsSize.height(),
                                               QSizePolicy::Fixed, QSizePolicy::Fixed));
    menuBar()->setCornerWidget(pageTabsPlace_, Qt::TopRightCorner);
    pageTabsPlace_->installEventFilter(this);
    connect(pageTabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    // Ctrl+Page Down and Ctrl+Page Up turn the pages, as in a tabbed window.
    for (const auto& [key, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            const int count = pageTabs_->count();
            pageTabs_->setCurrentIndex((pageTabs_->currentIndex() + step + count) % count);
        });
    }
}

void TfrmTemplateResults::Build_controls() {
    Build_menus();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAccessibleName(QStringLiteral("Results viewer"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    Panel1 = Make_panel(client, QStringLiteral("Panel1"), QStringLiteral("Report"),
                        {12, 2, 765, 468}, QFrame::Raised);
    // The report text and the change profile share the panel's inside, one page at a time.
    pages_ = new QStackedWidget(Panel1);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->setAccessibleName(QStringLiteral("Report and change profile"));
    pages_->setGeometry(8, 8, 749, 452);
    memoResults = new ReportTextEdit(pages_);
    memoResults->setObjectName(QStringLiteral("memoResults"));
    memoResults->setAccessibleName(QStringLiteral("Report text"));
    memoResults->setGeometry(0, 0, 749, 452);
    memoResults->setFont(Fixed_font(12));
    memoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults->setTabChangesFocus(true);
    // A thin margin keeps the 101-character rules of the report on one line.
    memoResults->document()->setDocumentMargin(1);
    // Black on white whatever the colour scheme: a dark scheme's background under the black text
    // would leave the report unreadable.
    QPalette palette = memoResults->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    // The selection stays visible while another control has the focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    memoResults->setPalette(palette);
    // The window's shortcuts win over the text's own bindings of the same keys.
    memoResults->installEventFilter(this);
    connect(memoResults->document(), &QTextDocument::contentsChanged, this,
            &TfrmTemplateResults::Text_state_changed);
    connect(memoResults->document(), &QTextDocument::modificationChanged, this,
            &TfrmTemplateResults::Text_state_changed);
    pages_->insertWidget(ReportPage, memoResults);
    profileView_ = new ChangeProfileWidget(pages_);
    profileView_->setGeometry(0, 0, 749, 452);
    pages_->insertWidget(ProfilePage, profileView_);
    Build_page_tabs();
    Profile_changed();

    Panel2 = Make_panel(client, QStringLiteral("Panel2"), QStringLiteral("Commands"),
                        {12, 482, 765, 49}, QFrame::Sunken);
    // Mnemonics where the captions allow: Alt+S, Alt+R, Alt+W and Alt+X.
    cmdSaveOutput = new CommandButton(QStringLiteral("cmdSaveOutput"),
                                      QStringLiteral("Save Output"), client, QLatin1Char('S'));
    cmdSaveOutput->setGeometry(28, 488, 161, 37);
    cmdClearResults = new CommandButton(QStringLiteral("cmdClearResults"),
                                        QStringLiteral("Clear Results"), client, QLatin1Char('R'));
    cmdClearResults->setGeometry(220, 488, 161, 37);
    cmdReturn = new CommandButton(QStringLiteral("cmdReturn"),
                                  QStringLiteral("Return to Worksheet"), client, QLatin1Char('W'));
    cmdReturn->setGeometry(411, 488, 161, 37);
    cmdExit = new CommandButton(QStringLiteral("cmdExit"), QStringLiteral("Exit"), client,
                                QLatin1Char('x'));
    cmdExit->setGeometry(603, 488, 161, 37);

    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this,
            &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);

    QWidget::setTabOrder(memoResults, cmdSaveOutput);
    QWidget::setTabOrder(cmdSaveOutput, cmdClearResults);
    QWidget::setTabOrder(cmdClearResults, cmdReturn);
    QWidget::setTabOrder(cmdReturn, cmdExit);
}

bool TfrmTemplateResults::Has_lines() const { return !memoResults->document()->isEmpty(); }

bool TfrmTemplateResults::Has_unsaved_lines() const {
    return Has_lines() && memoResults->document()->isModified();
}

void TfrmTemplateResults::Show_case(const ComputedCase& computed) {
    const std::vector<std::string> lines = Report_lines(computed, Has_lines());
    const ChangeProfile profile = Make_change_profile(
        computed.Scores, computed.Results, computed.NoteLines, QDateTime::currentDateTime());
    auto summary = std::make_unique<CaseSummary>(Make_case_summary(computed, profile));
    show();
    setWindowTitle(From_view(ResultsCaptionPrefix) + From_view(ProgramTitle));
    Append_lines(lines);
    // A new case proposes its own name, in the folder last saved to, so that one person's
    // report is not saved under the last one's name.
    const QString proposed = Report_file_name(profile.ComputedAt, computed.NoteLines);
    lastFileName_ = savedName_ ? QFileInfo(lastFileName_).dir().filePath(proposed) : proposed;
    summary_ = std::move(summary);
    Set_profile(profile);
}

void TfrmTemplateResults::Append_lines(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) {
        texts << QString::fromStdString(line);
    }
    QTextCursor cursor(memoResults->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!memoResults->document()->isEmpty()) {
        cursor.insertBlock();
    }
    cursor.insertText(texts.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    memoResults->setTextCursor(cursor);
    memoResults->ensureCursorVisible();
    pageTabs_->setCurrentIndex(ReportPage);
}

void TfrmTemplateResults::Set_profile(const ChangeProfile& profile) {
    profileView_->Set_profile(profile);
    Profile_changed();
}

void TfrmTemplateResults::Profile_changed() {
    saveImageAction_->setEnabled(profileView_->Profile().has_value());
    summaryAction_->setEnabled(summary_ != nullptr);
    printSummaryAction_->setEnabled(summary_ != nullptr);
}

void TfrmTemplateResults::cmdSaveOutputClick() {
    Run_guarded(ui_, this, [this] {
        const std::optional<QString> name = ui_.Save_file_name(this, lastFileName_);
        if (!name) {
            return;
        }
        lastFileName_ = *name;
        savedName_ = true;
        const QByteArray text = memoResults->toPlainText().toUtf8();
        Save_report_file(std::filesystem::path(QFile::encodeName(*name).toStdString()),
                         std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        memoResults->document()->setModified(false);
    });
}

// The profile belongs to the report it was computed with: once that report is cleared, the
// profile goes too, so that an export never pairs a profile with a report the user removed.
void TfrmTemplateResults::cmdClearResultsClick() {
    memoResults->clear();
    profileView_->Clear_profile();
    summary_.reset();
    Profile_changed();
}

void TfrmTemplateResults::cmdReturnClick() { emit Return_requested(); }

void TfrmTemplateResults::cmdExitClick() {
    if (ui_.Question(this, QStringLiteral("Exit from program?"))) {
        emit Terminate_requested();
    }
}

void TfrmTemplateResults::AboutClick() { emit About_requested(); }

void TfrmTemplateResults::HelpClick() { emit Help_requested(); }

void TfrmTemplateResults::PrintAllClick() {
    Run_guarded(ui_, this, [this] { Print(memoResults->toPlainText()); });
}

void TfrmTemplateResults::PrintSelectionClick() {
    const QTextCursor cursor = memoResults->textCursor();
    if (!cursor.hasSelection()) {
        ui_.Warning(this, QStringLiteral("You have not selected any text."));
        return;
    }
    // A selection marks its line breaks with the Unicode paragraph separator.
    const QString text = With_plain_line_breaks(cursor.selectedText());
    Run_guarded(ui_, this, [this, &text] { Print(text); });
}

void TfrmTemplateResults::PrintPreviewClick() {
    Run_guarded(ui_, this, [this] {
        // The preview paints the pages with the same routine as Print All.
        const QString text = memoResults->toPlainText();
        ui_.Print_preview(this, [this, &text](QPrinter& printer) {
            Run_guarded(ui_, this, [this, &text, &printer] { Paint_report(printer, text); });
        });
    });
}

void TfrmTemplateResults::ExportPdfClick() {
    Run_guarded(ui_, this, [this] {
        const std::optional<QString> name = ui_.Export_file_name(this, lastPdfName_, PdfFilter);
        if (!name) {
            return;
        }
        Export_pdf(*name, memoResults->toPlainText(), profileView_->Profile());
        lastPdfName_ = *name;
        memoResults->document()->setModified(false);
    });
}

void TfrmTemplateResults::ExportCaseSummaryClick() {
    if (!summary_) {
        ui_.Warning(this, QStringLiteral("There is no case yet: press Compute first."));
        return;
    }
    Run_guarded(ui_, this, [this] {
        const std::optional<QString> name = ui_.Export_file_name(this, lastSummaryName_, PdfFilter);
        if (!name) {
            return;
        }
        Export_case_summary_pdf(*name, *summary_, Summary_paper());
        lastSummaryName_ = *name;
    });
}

void TfrmTemplateResults::PrintCaseSummaryClick() {
    if (!summary_) {
        ui_.Warning(this, QStringLiteral("There is no case yet: press Compute first."));
        return;
    }
    Run_guarded(ui_, this, [this] {
        const std::unique_ptr<QPrinter> printer = ui_.Printer_from_dialog(this);
        if (!printer) {
            return;
        }
        printer->setDocName(QStringLiteral("Case summary"));
        QPainter painter;
        if (!painter.begin(printer.get())) {
            throw PrintError("The printer could not be started");
        }
        Paint_case_summary(painter, *printer, *summary_);
        painter.end();
    });
}

void TfrmTemplateResults::SaveProfileImageClick() {
    const std::optional<ChangeProfile>& profile = profileView_->Profile();
    if (!profile) {
        ui_.Warning(this, QStringLiteral("There is no change profile yet: press Compute first."));
        return;
    }
    Run_guarded(ui_, this, [this, &profile] {
        const std::optional<QString> name = ui_.Export_file_name(this, lastImageName_, ImageFilter);
        if (!name) {
            return;
        }
        Save_profile_image(*name, *profile);
        lastImageName_ = *name;
    });
}

void TfrmTemplateResults::Print(const QString& text) {
    const std::unique_ptr<QPrinter> printer = ui_.Default_printer();
    if (!printer) {
        throw PrintError("There is no default printer currently selected");
    }
    Paint_report(*printer, text);
}

void TfrmTemplateResults::Paint_report(QPrinter& printer, const QString& text) const {
    printer.setDocName(QStringLiteral("Results"));
    Print_text(printer, text);
}

void TfrmTemplateResults::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Before the window is mapped, so that the window manager frames it without buttons.
    if (!event->spontaneous()) {
        Ask_for_bare_title_bar(*this);
    }
    raise();
    activateWindow();
}

void TfrmTemplateResults::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The window has no minimize box, but some window managers offer one anyway; minimized while
    // the worksheet is hidden, it would leave nothing of the program on screen. It comes back at
    // once, as a close request is ignored.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isMinimized()) {
                setWindowState(windowState() & ~Qt::WindowMinimized);
                show();
                raise();
                activateWindow();
            }
        });
    }
}

void TfrmTemplateResults::closeEvent(QCloseEvent* event) {
    // Only Return to Worksheet and Exit leave this window.
    event->ignore();
}

bool TfrmTemplateResults::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pageTabsPlace_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        pageTabs_->setGeometry(
            QRect(pageTabsPlace_->mapTo(this, QPoint(0, 0)), pageTabsPlace_->size()));
        pageTabs_->raise();
    }
    if (watched == memoResults && event->type() == QEvent::ShortcutOverride) {
        // Left unaccepted, the key goes to the window's shortcut rather than to the text, whose
        // own key bindings (such as Ctrl+E for the line's end on some desktops) would take it.
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        const QList<QAction*> actions = findChildren<QAction*>();
        const QList<QShortcut*> shortcuts = findChildren<QShortcut*>();
        if (std::any_of(actions.cbegin(), actions.cend(),
                        [&key](const QAction* a) { return a->shortcut() == key; }) ||
            std::any_of(shortcuts.cbegin(), shortcuts.cend(),
                        [&key](const QShortcut* s) { return s->key() == key; })) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace norav
