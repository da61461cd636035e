#include "app/program_windows.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "app/about_text.hpp"
#include "results/frm_template_results.hpp"
#include "scoring/self_test.hpp"
#include "ui/application_title.hpp"
#include "ui/ui_services.hpp"
#include "worksheet/frm_template.hpp"

namespace norav {

ProgramWindows::SelfTest ProgramWindows::Default_self_test() {
    return [] { return Self_test_failure(); };
}

ProgramWindows::ProgramWindows(UiServices& ui, const std::filesystem::path& programFolder,
                               const SelfTest& selfTest) {
    previousHandler_ = Set_warning_handler([&ui](const std::string& message) {
        const QString text = QString::fromStdString(message);
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        if (QThread::currentThread() == app->thread()) {
            ui.Warning(nullptr, text);
        } else {
            // A box can only be shown by the user-interface thread; it shows once that thread
            // is free again.
            QMetaObject::invokeMethod(
                app, [&ui, text] { ui.Warning(nullptr, text); }, Qt::QueuedConnection);
        }
    });
    frmTemplate_ = std::make_unique<TfrmTemplate>(ui, programFolder);
    frmTemplateResults_ = std::make_unique<TfrmTemplateResults>(ui);
    // Called inside the worksheet's guarded Compute, so that a failure while the viewer makes
    // the report reaches the worksheet's error box rather than the event loop.
    frmTemplate_->Set_case_computed([this](const ComputedCase& computed) { Show_case(computed); });
    // A build that does not reproduce the published examples must not print scores.
    if (const std::optional<std::string> failure = selfTest()) {
        const std::string message = Self_test_message(*failure);
        frmTemplate_->Refuse_compute(message);
        ui.Error(nullptr, Application_title(), QString::fromStdString(message));
    }
    connect(frmTemplateResults_.get(), &TfrmTemplateResults::Return_requested, this,
            &ProgramWindows::Return_to_worksheet);
    connect(frmTemplateResults_.get(), &TfrmTemplateResults::About_requested, this, [this, &ui] {
        ui.Information(frmTemplateResults_.get(), About_title(), About_text());
    });
    connect(frmTemplateResults_.get(), &TfrmTemplateResults::Help_requested, this,
            [this, &ui] { ui.Information(frmTemplateResults_.get(), Help_title(), Help_text()); });
    connect(frmTemplate_.get(), &TfrmTemplate::About_requested, this,
            [this, &ui] { ui.Information(frmTemplate_.get(), About_title(), About_text()); });
    connect(frmTemplate_.get(), &TfrmTemplate::Help_requested, this,
            [this, &ui] { ui.Information(frmTemplate_.get(), Help_title(), Help_text()); });
    connect(frmTemplate_.get(), &TfrmTemplate::Terminate_requested, this,
            &ProgramWindows::Terminate_requested);
    connect(frmTemplate_.get(), &TfrmTemplate::Results_requested, this,
            &ProgramWindows::Show_results);
    connect(frmTemplate_.get(), &TfrmTemplate::New_case_started, frmTemplateResults_.get(),
            &TfrmTemplateResults::cmdClearResultsClick);
    connect(frmTemplateResults_.get(), &TfrmTemplateResults::Text_state_changed, this,
            &ProgramWindows::Results_changed);
    Results_changed();
    connect(frmTemplateResults_.get(), &TfrmTemplateResults::Terminate_requested, this,
            &ProgramWindows::Terminate_requested);
}

void ProgramWindows::Show_case(const ComputedCase& computed) {
    // First the report, then the swap: if making it throws, the worksheet is still on screen for
    // its error box.
    frmTemplateResults_->Show_case(computed);
    frmTemplate_->hide();
}

void ProgramWindows::Show_results() {
    frmTemplateResults_->show();
    frmTemplate_->hide();
}

void ProgramWindows::Results_changed() {
    frmTemplate_->Set_results_state(frmTemplateResults_->Has_lines(),
                                    frmTemplateResults_->Has_unsaved_lines());
}

// The worksheet is shown before the viewer hides, as the viewer is on the way there: the window
// manager then hands the focus from one to the other, where hiding first can leave no window
// active (openbox's fallback, when the machine is loaded).
void ProgramWindows::Return_to_worksheet() {
    frmTemplate_->show();
    frmTemplate_->activateWindow();
    frmTemplateResults_->hide();
}

ProgramWindows::~ProgramWindows() {
    frmTemplateResults_.reset();
    frmTemplate_.reset();
    // Put back last, so warnings raised while the windows are destroyed still reach ui; left
    // installed, the handler would keep a reference to a ui that may be gone.
    Set_warning_handler(std::move(previousHandler_));
}

}  // namespace norav
