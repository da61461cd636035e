#include "results/frm_template_results.hpp"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>

#include "app/command_button.hpp"
#include "app/fonts.hpp"
#include "app/guarded_action.hpp"
#include "app/panel.hpp"
#include "app/ui_services.hpp"
#include "results/print_error.hpp"
#include "results/report_file.hpp"
#include "results/report_printer.hpp"

namespace norav {

namespace {

constexpr int ClientWidth = 792;
constexpr int ClientHeight = 554;

}  // namespace

TfrmTemplateResults::TfrmTemplateResults(UiServices& ui)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(ui) {
    setObjectName(QStringLiteral("frmTemplateResults"));
    setFont(System_font());
    Build_controls();
    // Creation step: an empty report text.
    memoResults->clear();
    cmdReturn->setFocus(Qt::OtherFocusReason);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TfrmTemplateResults::~TfrmTemplateResults() = default;

void TfrmTemplateResults::Build_controls() {
    printerMenu_ = menuBar()->addMenu(QStringLiteral("Printer options..."));
    printerMenu_->setObjectName(QStringLiteral("PrinterOptions"));
    printerMenu_->setAccessibleName(printerMenu_->title());
    QAction* printAll = printerMenu_->addAction(QStringLiteral("Print All"));
    printAll->setObjectName(QStringLiteral("PrintAll"));
    QAction* printSelection = printerMenu_->addAction(QStringLiteral("Print Selection"));
    printSelection->setObjectName(QStringLiteral("PrintSelection"));
    connect(printAll, &QAction::triggered, this, &TfrmTemplateResults::PrintAllClick);
    connect(printSelection, &QAction::triggered, this, &TfrmTemplateResults::PrintSelectionClick);
    // F10 or Alt+P opens the printer menu from the keyboard.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_P)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this,
                [this] { menuBar()->setActiveAction(printerMenu_->menuAction()); });
    }

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAccessibleName(QStringLiteral("Results viewer"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    Panel1 = Make_panel(client, QStringLiteral("Panel1"), QStringLiteral("Report"),
                        {12, 2, 765, 468}, QFrame::Raised);
    memoResults = new QPlainTextEdit(Panel1);
    memoResults->setObjectName(QStringLiteral("memoResults"));
    memoResults->setAccessibleName(QStringLiteral("Report text"));
    memoResults->setGeometry(8, 8, 749, 452);
    memoResults->setFont(Fixed_font(12));
    memoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults->setTabChangesFocus(true);
    // A thin margin keeps the 101-character rules of the report on one line.
    memoResults->document()->setDocumentMargin(1);
    QPalette palette = memoResults->palette();
    palette.setColor(QPalette::Text, Qt::black);
    // The selection stays visible while another control has the focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    memoResults->setPalette(palette);

    Panel2 = Make_panel(client, QStringLiteral("Panel2"), QStringLiteral("Commands"),
                        {12, 482, 765, 49}, QFrame::Sunken);
    cmdSaveOutput =
        new CommandButton(QStringLiteral("cmdSaveOutput"), QStringLiteral("Save Output"), client);
    cmdSaveOutput->setGeometry(28, 488, 161, 37);
    cmdClearResults = new CommandButton(QStringLiteral("cmdClearResults"),
                                        QStringLiteral("Clear Results"), client);
    cmdClearResults->setGeometry(220, 488, 161, 37);
    cmdReturn = new CommandButton(QStringLiteral("cmdReturn"),
                                  QStringLiteral("Return to Worksheet"), client);
    cmdReturn->setGeometry(411, 488, 161, 37);
    cmdExit = new CommandButton(QStringLiteral("cmdExit"), QStringLiteral("Exit"), client);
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
}

void TfrmTemplateResults::cmdSaveOutputClick() {
    Run_guarded(ui_, this, [this] {
        const std::optional<QString> name = ui_.SaveFileName(this, lastFileName_);
        if (!name) {
            return;
        }
        lastFileName_ = *name;
        const QByteArray text = memoResults->toPlainText().toUtf8();
        Save_report_file(std::filesystem::path(QFile::encodeName(*name).toStdString()),
                         std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    });
}

void TfrmTemplateResults::cmdClearResultsClick() { memoResults->clear(); }

void TfrmTemplateResults::cmdReturnClick() {
    hide();
    if (worksheet_ != nullptr) {
        worksheet_->show();
    }
}

void TfrmTemplateResults::cmdExitClick() {
    if (ui_.Question(this, QStringLiteral("Exit from program?"))) {
        emit Terminate_requested();
    }
}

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
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    Run_guarded(ui_, this, [this, &text] { Print(text); });
}

void TfrmTemplateResults::Print(const QString& text) {
    const std::unique_ptr<QPrinter> printer = ui_.DefaultPrinter();
    if (!printer) {
        throw PrintError("There is no default printer currently selected");
    }
    printer->setDocName(QStringLiteral("Results"));
    Print_text(*printer, memoResults->font().family(), text);
}

void TfrmTemplateResults::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    raise();
    activateWindow();
}

void TfrmTemplateResults::closeEvent(QCloseEvent* event) {
    // Only Return to Worksheet and Exit leave this window.
    event->ignore();
}

}  // namespace norav
