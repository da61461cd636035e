#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "results/frm_template_results.hpp"
#include "scoring/compute_command.hpp"
#include "support/fake_ui_services.hpp"

namespace norav::tests {

// One measure's entries in a case made for a test.
struct Entered {
    int Measure;  // 1-based
    double Test;
    double Retest;
};

// The case a Compute makes of these entries, every other measure left empty, and these notes
// (as the memo displays them).
inline ComputedCase Case_of(const std::vector<Entered>& entered,
                            std::vector<std::string> noteLines = {}) {
    TScoreVector scores;
    scores.Test.fill(50);
    scores.Retest.fill(50);
    scores.TestMissing.fill(true);
    scores.RetestMissing.fill(true);
    for (const Entered& e : entered) {
        scores.Test[e.Measure] = e.Test;
        scores.Retest[e.Measure] = e.Retest;
        scores.TestMissing[e.Measure] = false;
        scores.RetestMissing[e.Measure] = false;
    }
    return Compute_case(scores, std::move(noteLines));
}

// The results viewer alone, as start-up makes it (hidden, empty), with every box recorded and a
// fresh temporary folder for the files a test writes. The owner's part is counted: how often
// the viewer asked to return to the worksheet and to end the program.
class ViewerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        viewer_ = std::make_unique<TfrmTemplateResults>(ui_);
        QObject::connect(viewer_.get(), &TfrmTemplateResults::Return_requested,
                         [this] { ++ReturnRequests; });
        QObject::connect(viewer_.get(), &TfrmTemplateResults::Terminate_requested,
                         [this] { ++TerminateRequests; });
    }

    std::filesystem::path Folder() const { return folder_.path().toStdString(); }
    TfrmTemplateResults& Viewer() const { return *viewer_; }

    QTemporaryDir folder_;
    FakeUiServices ui_;
    int ReturnRequests = 0;
    int TerminateRequests = 0;
    std::unique_ptr<TfrmTemplateResults> viewer_;
};

}  // namespace norav::tests
