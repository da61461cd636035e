#include "cli/sheet_choice_message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav::tests {
namespace {

// The readers' refusal of a sheet choice, in the command line's words: the --sheet given, or the
// score columns looked for and the option that chooses.
TEST(SheetChoiceMessage, WordsTheChoiceAsTheCommandLineMakesIt) {
    const std::vector<std::string> names = {"README", "2", "Scores", "data"};
    EXPECT_EQ(Sheet_choice_message(SheetChoiceError("book.xlsx", "x", names)),
              "--sheet x: book.xlsx has no sheet of that name or number; its sheets are 1 "
              "\"README\", 2 \"2\", 3 \"Scores\", 4 \"data\"");
    EXPECT_EQ(Sheet_choice_message(SheetChoiceError("book.ods", "", {"README", "2"})),
              "no sheet of book.ods has a header that names a score column (such as "
              "\"figure_immediate_test\"); its sheets are 1 \"README\", 2 \"2\"; choose one with "
              "--sheet");
    EXPECT_EQ(Sheet_choice_message(SheetChoiceError("all.xlsx", "", {"Old"}, {"Old"})),
              "no sheet of all.xlsx that is not hidden has a header that names a score column "
              "(such as \"figure_immediate_test\"); its sheets are 1 \"Old\" (hidden: "
              "\"Old\"); choose one with --sheet");
}

}  // namespace
}  // namespace norav::tests
