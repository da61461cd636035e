#include "cli/text_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav {
namespace {

TEST(TextLines, NotesSplitAtLineBreaksOnly) {
    using Lines = std::vector<std::string>;
    const struct {
        std::string Notes;
        Lines Expected;
    } cases[] = {
        {"", {}},
        {"one line, with a comma", {"one line, with a comma"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},            // the empty last line is not counted
        {"a\r\n\r\n", {"a", ""}},  // but an empty line before it is
        {"\n", {""}},
        {"\n\nx", {"", "", "x"}},
        {"  indented  ", {"  indented  "}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split_note_lines(c.Notes), c.Expected) << c.Notes;
}

TEST(TextLines, MessageLinesJoinedOnOneLine) {
    EXPECT_EQ(Join_message_lines("INPUT ERROR\r(  label  x  )\r\rEnter numeric data only."),
              "INPUT ERROR / (  label  x  ) /  / Enter numeric data only.");
    EXPECT_EQ(Join_message_lines("single"), "single");
}

}  // namespace
}  // namespace norav
