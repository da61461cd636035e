#include "outcome/page_batch.hpp"

#include <gtest/gtest.h>

namespace norav::tests {
namespace {

TEST(PageBatch, StatusLineTellsEachStep) {
    struct Row {
        BatchStep Step;
        bool Report;
        const char* Detail;
        const char* Text;
    };
    const Row rows[] = {
        {BatchStep::NoFile, false, "", "Choose a CSV file first."},
        {BatchStep::Reading, false, "", "Reading lab.csv\u2026"},
        {BatchStep::Scoring, false, "120", "Scoring lab.csv (120 bytes)\u2026"},
        {BatchStep::Progress, false, "10 rows", "Scoring lab.csv: 10 rows"},
        {BatchStep::NotScored, false, "no score column", "Not scored: no score column"},
        {BatchStep::AllAccepted, true, "",
         "Scored lab.csv: every row accepted; the result was downloaded."},
        {BatchStep::SomeRejected, false, "",
         "Scored lab.csv: some rows were rejected (see the result); it was downloaded."},
        // A report holds no rejected row: the line sends the reader to the messages below it.
        {BatchStep::SomeRejected, true, "line 3: bad",
         "Scored lab.csv: some rows were rejected (listed below); the report of the others was "
         "downloaded.\nline 3: bad"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Batch_status_text(row.Step, "lab.csv", row.Report, row.Detail), row.Text);
    }
}

TEST(PageBatch, ResultFileNameDropsTheLastExtension) {
    EXPECT_EQ(Batch_result_file_name("lab.2024.csv", false), "lab.2024-scored.csv");
    EXPECT_EQ(Batch_result_file_name("lab.csv", true), "lab-report.txt");
    EXPECT_EQ(Batch_result_file_name("lab", false), "lab-scored.csv");
}

}  // namespace
}  // namespace norav::tests
