#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norav {

// One published worked example: measure k with its test and retest score, and the report line it
// must print. DeltaLow and DeltaHigh, when given, are the non-centrality limits to five decimals.
struct SelfTestCase {
    int Measure = 1;
    double Test = 0;
    double Retest = 0;
    std::string ReportLine;
    std::string DeltaLow;
    std::string DeltaHigh;
};

// The published examples: Story Immediate 30 and 35 with its limits, Figure Delayed 20 and 30,
// and Design Learning 30 and 35.
const std::vector<SelfTestCase>& Published_examples();

// Computes the cases and compares the printed text with what they must print. Nothing when every
// case matches; otherwise what differs, for a message to the user. The arithmetic of a build (its
// floating-point types and library) is what this checks: the digits depend on it. An arithmetic
// error while computing counts as a difference.
std::optional<std::string> Self_test_failure(
    const std::vector<SelfTestCase>& cases = Published_examples());

// The message a program shows when its self-test fails.
std::string Self_test_message(const std::string& failure);

}  // namespace norav
