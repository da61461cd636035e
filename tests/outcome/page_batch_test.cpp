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
        {BatchStep::Reading, false, "1.0 of 2.0 MB read", "Reading lab.csv: 1.0 of 2.0 MB read"},
        {BatchStep::Scoring, false, "120", "Scoring lab.csv (120 bytes)\u2026"},
        {BatchStep::Progress, false, "10 rows", "Scoring lab.csv: 10 rows"},
        {BatchStep::NotScored, false, "no score column", "Not scored: no score column"},
        {BatchStep::Cancelled, true, "",
         "Cancelled: lab.csv was not scored, and nothing was downloaded."},
        {BatchStep::AllAccepted, true, "3 rows read: 3 scored, 0 rejected.",
         "Scored lab.csv: every row accepted; the download of the result started. 3 rows read: 3 "
         "scored, 0 rejected."},
        {BatchStep::SomeRejected, false, "",
         "Scored lab.csv: some rows were rejected; the download of the result, which marks them, "
         "started, and they are listed below."},
        // A report holds no rejected row: the line says where they are.
        {BatchStep::SomeRejected, true, "2 rows read: 1 scored, 1 rejected.",
         "Scored lab.csv: some rows were rejected; the download of the report of the others "
         "started, and the rejected rows are listed below and in their own file. 2 rows read: 1 "
         "scored, 1 rejected."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Batch_status_text(row.Step, "lab.csv", row.Report, row.Detail), row.Text);
    }
}

TEST(PageBatch, CountsAndTheRestOfACutList) {
    EXPECT_EQ(Batch_counts_text(1, 0), "1 row read: 1 scored, 0 rejected.");
    EXPECT_EQ(Batch_counts_text(200000, 10), "200000 rows read: 199990 scored, 10 rejected.");
    EXPECT_EQ(Batch_more_rejected_text(1),
              "and 1 more row, all of them in the file of rejected rows");
}

TEST(PageBatch, ResultFileNameDropsTheLastExtension) {
    EXPECT_EQ(Batch_result_file_name("lab.2024.csv", false), "lab.2024-scored.csv");
    EXPECT_EQ(Batch_result_file_name("lab.csv", true), "lab-report.txt");
    EXPECT_EQ(Batch_result_file_name("lab", false), "lab-scored.csv");
    EXPECT_EQ(Batch_rejected_file_name("lab.2024.csv"), "lab.2024-rejected.csv");
}

}  // namespace
}  // namespace norav::tests
