#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "app/program_windows.hpp"
#include "results/frm_template_results.hpp"
#include "support/fake_ui_services.hpp"
#include "worksheet/frm_template.hpp"

namespace norav::tests {

// Both windows as start-up makes them, with the program folder in a fresh temporary folder and
// every box recorded; the worksheet is shown.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        Start(Folder());
    }

    void Start(const std::filesystem::path& programFolder) {
        windows_.reset();
        windows_ = std::make_unique<ProgramWindows>(ui_, programFolder);
        windows_->Worksheet().show();
    }

    std::filesystem::path Folder() const { return folder_.path().toStdString(); }
    TfrmTemplate& Worksheet() const { return windows_->Worksheet(); }
    TfrmTemplateResults& Viewer() const { return windows_->Viewer(); }

    QTemporaryDir folder_;
    FakeUiServices ui_;
    std::unique_ptr<ProgramWindows> windows_;
};

}  // namespace norav::tests
