// norav-score run as a process on real files with one thread and with several: the input read in
// pieces on the workers and the workbook deflated on them give every output byte and every
// message of one thread, whatever the file's shape, faults and encoding.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.hpp"
#include "support/temp_folder.hpp"
#include "support/varied_csv.hpp"

namespace norav::tests {
namespace {

TEST(NoravScoreThreads, EveryByteAndMessageAsWithOneThread) {
    TempFolder folder("norav-score-threads");
    std::string invalid = Varied_csv(6000, "\n");
    invalid.insert(invalid.size() / 2, "\xFF");
    std::string windows = Varied_csv(6000, "\r\n");
    windows += "P9,20,30,76,caf\xE9\r\n";
    const struct {
        std::string Name;
        std::string Text;
        std::vector<std::string> Args;
    } inputs[] = {
        {"varied", Varied_csv(6000, "\r\n", true), {}},
        {"invalid", invalid, {}},
        {"windows", windows, {"--encoding", "windows-1252"}},
        {"header_only", "id,story_immediate_test,story_immediate_retest\r\n", {}},
    };
    std::vector<std::vector<std::string>> formats = {{"--format", "csv"}, {"--format", "report"}};
#ifdef NORAV_HAVE_XLSX
    formats.push_back({"--format", "xlsx", "-o", "out.xlsx"});
#endif
    for (const auto& [name, text, args] : inputs) {
        folder.Write(name + ".csv", text);
        for (const std::vector<std::string>& format : formats) {
            SCOPED_TRACE(name + " " + format[1]);
            std::vector<std::string> common = args;
            common.insert(common.end(), format.begin(), format.end());
            common.push_back(name + ".csv");
            const auto run = [&](const std::string& threads) {
                std::vector<std::string> all = {"--threads", threads};
                all.insert(all.end(), common.begin(), common.end());
                ProcessOutcome outcome = Run_process(folder.Path(), NORAV_SCORE_PATH, all);
                if (format.size() > 2) outcome.Out = Read_bytes(folder.Path() / "out.xlsx");
                return outcome;
            };
            const ProcessOutcome one = run("1");
            const ProcessOutcome four = run("4");
            EXPECT_EQ(four.Status, one.Status);
            EXPECT_TRUE(four.Out == one.Out);
            EXPECT_EQ(four.Err, one.Err);
            if (name == "varied") {
                EXPECT_EQ(one.Status, 1);  // some rows rejected
                EXPECT_NE(one.Err.find(", id bad, "), std::string::npos);
            }
            if (name == "invalid") {
                EXPECT_NE(one.Err.find("is not valid UTF-8"), std::string::npos) << one.Err;
            }
        }
    }
}

}  // namespace
}  // namespace norav::tests
