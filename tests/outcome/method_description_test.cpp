/*
 * Checks the wording of the method description: its layout, its single citation of the reference,
 * and its advice on fields and on starting a new person. Method_description gives the paragraphs
 * and Method_description_text the same text joined, and the tests search these for fixed phrases,
 * so rewording such a phrase fails here.
 */
#include "outcome/method_description.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/input_checks.hpp"

namespace norav::tests {
namespace {

TEST(MethodDescription, IsPlainTextThatCitesTheReferenceOnceWithTheReliableChangeNote) {
    const std::vector<std::string> paragraphs = Method_description();
    ASSERT_FALSE(paragraphs.empty());
    std::string all;
    for (const std::string& p : paragraphs) {
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.find_first_of("\r\n\t"), std::string::npos) << "one line per paragraph";
        EXPECT_EQ(p.find("  "), std::string::npos) << "no doubled blank";
        EXPECT_NE(p.front(), ' ');
        EXPECT_NE(p.back(), ' ');
        all += p;
    }
    const std::size_t at = all.find(MethodReference);
    ASSERT_NE(at, std::string::npos);
    // Searching again from one character past the first hit finds a second citation if there is
    // one.
    EXPECT_EQ(all.find(MethodReference, at + 1), std::string::npos);
    EXPECT_TRUE(all.substr(0, at).ends_with("The statistics rest on "));
    EXPECT_TRUE(all.substr(at + MethodReference.size()).starts_with("; regression-based methods"));
    EXPECT_NE(all.find("reliable change indices"), std::string::npos);
    // The reference is cited after "Method: " in the About box, so it has no full stop.
    EXPECT_NE(MethodReference.back(), '.');
}

TEST(MethodDescription, StatesTheFieldLengthTheChecksApply) {
    // The description spells the number out, so a change of MaxFieldLength fails here first and
    // the sentence has to change with it.
    ASSERT_EQ(MaxFieldLength, 6u) << "the description says six in words";
    EXPECT_NE(Method_description_text().find("each field accepts at most six characters"),
              std::string::npos);
}

// Clear Data keeps the retest scores: advice to begin the next person with it would score one
// person's retests against the next one's tests.
TEST(MethodDescription, BeginsTheNextPersonWithNewCase) {
    const std::string text = Method_description_text();
    EXPECT_NE(text.find("To begin the next person, return to the worksheet from the viewer and "
                        "press New Case: it empties every test and retest score, the notes and "
                        "the results"),
              std::string::npos);
    // The name Clear Data may appear, since the next check requires the sentence that warns
    // against it; just the advice to use it must be absent.
    EXPECT_EQ(text.find("use Clear Data"), std::string::npos);
    EXPECT_NE(text.find("Clear Data empties only the test scores and the notes and keeps the "
                        "retest scores, so it is not the way to begin another person."),
              std::string::npos);
}

TEST(MethodDescription, TextIsTheParagraphsWithABlankLineBetween) {
    std::string joined;
    for (const std::string& p : Method_description()) {
        // The separator goes before each paragraph but the first, so none is left at either end.
        // This relies on the first paragraph not being empty, which the first test checks.
        joined += (joined.empty() ? "" : "\n\n") + p;
    }
    EXPECT_EQ(Method_description_text(), joined);
}

}  // namespace
}  // namespace norav::tests
