#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "numeric/warning_sink.hpp"

namespace norav {

class TfrmTemplate;
class TfrmTemplateResults;
class UiServices;
struct ComputedCase;

// The program's two windows, created in start-up order (the worksheet first, so it is the main
// window, then the hidden results viewer), and the one object that knows both: the windows never
// see each other, it routes a Compute's outcome, View Results and New Case to the viewer, Return
// to Worksheet back, and what the viewer holds to the worksheet's commands, and turns Exit in
// either window into the end of the program. While it lives, warnings of the numerical routines
// ("Too many steps") show in a modal warning box.
class ProgramWindows : public QObject {
    Q_OBJECT
  public:
    // The check of this build's digits, run once the windows exist: nothing when the published
    // examples print as they must, otherwise what differs.
    using SelfTest = std::function<std::optional<std::string>()>;

    // When selfTest fails, the error box says so at start and Compute refuses to run.
    ProgramWindows(UiServices& ui, const std::filesystem::path& programFolder,
                   const SelfTest& selfTest = Default_self_test());
    static SelfTest Default_self_test();
    ~ProgramWindows() override;

    TfrmTemplate& Worksheet() const { return *frmTemplate_; }
    TfrmTemplateResults& Viewer() const { return *frmTemplateResults_; }

  signals:
    // Exit was confirmed in either window, or the worksheet's close box was used.
    void Terminate_requested();

  private:
    void Show_case(const ComputedCase& computed);
    // View Results: the viewer as it is, in place of the worksheet.
    void Show_results();
    // Tells the worksheet what the viewer now holds.
    void Results_changed();
    void Return_to_worksheet();

    WarningHandler previousHandler_;
    std::unique_ptr<TfrmTemplate> frmTemplate_;
    std::unique_ptr<TfrmTemplateResults> frmTemplateResults_;
};

}  // namespace norav
