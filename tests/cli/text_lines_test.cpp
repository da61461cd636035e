/*
 * Checks that each carriage return in a message becomes " / ", two in a row leaving an empty piece
 * between separators.
 */
#include "cli/text_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav::tests {
namespace {

TEST(TextLines, MessageLinesJoinedOnOneLine) {
    EXPECT_EQ(Join_message_lines("INPUT ERROR\r(  label  x  )\r\rEnter numeric data only."),
              "INPUT ERROR / (  label  x  ) /  / Enter numeric data only.");
    EXPECT_EQ(Join_message_lines("single"), "single");
}

}  // namespace
}  // namespace norav::tests
