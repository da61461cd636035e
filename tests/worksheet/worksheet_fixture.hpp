#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <vector>

#include "scoring/compute_command.hpp"
#include "support/fake_ui_services.hpp"
#include "worksheet/frm_template.hpp"

namespace norav::tests {

// The worksheet alone, as start-up makes it, with the program folder in a fresh temporary folder
// and every box recorded; the worksheet is shown. Each successful Compute's case is kept in
// Cases, where the program's owner would hand it to the results viewer.
class WorksheetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        Start(Folder());
    }

    void Start(const std::filesystem::path& programFolder) {
        worksheet_.reset();
        worksheet_ = std::make_unique<TfrmTemplate>(ui_, programFolder);
        worksheet_->Set_case_computed(
            [this](const ComputedCase& computed) { Cases.push_back(computed); });
        worksheet_->show();
    }

    std::filesystem::path Folder() const { return folder_.path().toStdString(); }
    TfrmTemplate& Worksheet() const { return *worksheet_; }

    QTemporaryDir folder_;
    FakeUiServices ui_;
    std::vector<ComputedCase> Cases;
    std::unique_ptr<TfrmTemplate> worksheet_;
};

}  // namespace norav::tests
