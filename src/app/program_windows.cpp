#include "app/program_windows.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "app/ui_services.hpp"
#include "results/frm_template_results.hpp"
#include "worksheet/frm_template.hpp"

namespace norav {

ProgramWindows::ProgramWindows(UiServices& ui, const std::filesystem::path& programFolder) {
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
    frmTemplate_->Set_results_viewer(frmTemplateResults_.get());
    frmTemplateResults_->Set_worksheet(frmTemplate_.get());
    connect(frmTemplate_.get(), &TfrmTemplate::Terminate_requested, this,
            &ProgramWindows::Terminate_requested);
    connect(frmTemplateResults_.get(), &TfrmTemplateResults::Terminate_requested, this,
            &ProgramWindows::Terminate_requested);
}

ProgramWindows::~ProgramWindows() {
    frmTemplateResults_.reset();
    frmTemplate_.reset();
    Set_warning_handler(std::move(previousHandler_));
}

}  // namespace norav
