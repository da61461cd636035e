/*
 * Runs the program's self-test on its published examples, which must pass, and then on altered
 * copies of the first one, which must fail with a message naming the difference. An empty optional
 * means success; otherwise it holds the message.
 */
#include "scoring/self_test.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace norav::tests {
namespace {

TEST(SelfTest, ThisBuildReproducesThePublishedExamples) {
    const auto failure = Self_test_failure();
    // The message is evaluated only if the expectation fails, so an empty optional is not
    // dereferenced.
    EXPECT_FALSE(failure.has_value()) << *failure;
    EXPECT_EQ(Published_examples().size(), 3u);
}

// A difference in any printed text is reported, naming what came out and what was due.
TEST(SelfTest, ADifferenceIsNamed) {
    const SelfTestCase good = Published_examples().front();
    struct Case {
        SelfTestCase test;
        const char* named;
    };
    std::vector<Case> cases;
    SelfTestCase wrongLine = good;
    // Replaces the closing parenthesis, so the message must quote the computed line before the
    // expected one.
    wrongLine.ReportLine.back() = '2';
    cases.push_back({wrongLine, "33.41)\" instead of"});
    SelfTestCase wrongLow = good;
    // Differs in the last decimal only: the printed texts are compared, with no tolerance.
    wrongLow.DeltaLow = "-8.58321";
    cases.push_back({wrongLow, "lower non-centrality limit -8.58320 instead of -8.58321"});
    SelfTestCase wrongHigh = good;
    wrongHigh.DeltaHigh = "-4.26940";
    cases.push_back({wrongHigh, "upper non-centrality limit -4.26941 instead of -4.26940"});
    SelfTestCase outOfRange = good;
    // One past the last measure; the failure must come back as a message, not escape as an
    // exception.
    outOfRange.Measure = 8;
    cases.push_back({outOfRange, "computing the example failed"});
    for (const Case& c : cases) {
        const auto failure = Self_test_failure({c.test});
        ASSERT_TRUE(failure.has_value()) << c.named;
        EXPECT_NE(failure->find(c.named), std::string::npos) << *failure;
    }
    EXPECT_EQ(Self_test_message("x").substr(0, 36), "This build's arithmetic does not rep");
}

}  // namespace
}  // namespace norav::tests
