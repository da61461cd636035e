#include "tables/text_lines.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace norav::tests {
namespace {

TEST(TextLines, MessageLinesJoinedOnOneLine) {
    EXPECT_EQ(Join_message_lines("INPUT ERROR\r(  label  x  )\r\rEnter numeric data only."),
              "INPUT ERROR / (  label  x  ) /  / Enter numeric data only.");
    EXPECT_EQ(Join_message_lines("single"), "single");
}

// Text from a file cannot drive the terminal: every control character and every byte that is not
// UTF-8 shows as an escape; printable text, accents included, stays as it is.
TEST(TextLines, ControlCharactersInMessagesShowAsEscapes) {
    const struct {
        std::string Line;
        std::string Shown;
    } cases[] = {
        {"line 2, id P\xC3\xA9", "line 2, id P\xC3\xA9"},
        {"id \x1b]0;owned\x07x", "id \\x1b]0;owned\\x07x"},
        {"a\rb\nc\td", "a\\rb\\nc\\td"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"csi \xC2\x9b"
         "2J",
         "csi \\u009b2J"},  // C1 control, as UTF-8
        {"raw \x9b"
         "2J",
         "raw \\x9b2J"},  // the same as a lone byte
        {"cut \xE2\x82", "cut \\xe2\\x82"},
    };
    for (const auto& c : cases) EXPECT_EQ(Escape_controls(c.Line), c.Shown) << c.Shown;
}

// What a workbook cannot hold becomes U+FFFD, one for each bad byte or character; the rest,
// tab, LF, CR and characters outside the BMP included, is kept.
TEST(TextLines, WorkbookTextReplacesWhatXmlForbids) {
    const std::string F = "\xEF\xBF\xBD";
    const struct {
        std::string Text;
        std::string Kept;
    } cases[] = {
        {"P\xC3\xA9 \xF0\x9F\x98\x80\t\r\n", "P\xC3\xA9 \xF0\x9F\x98\x80\t\r\n"},
        {std::string("a\0b", 3), "a" + F + "b"},
        {"\x01\x08\x0B\x0C\x0E\x1F\x1b", F + F + F + F + F + F + F},
        {"x\xEF\xBF\xBEy\xEF\xBF\xBF", "x" + F + "y" + F},  // U+FFFE, U+FFFF
        {"\xFF\xC3(", F + F + "("},                         // not UTF-8
        {"\xC0\xAF", F + F},                                // an overlong '/'
        {"\xED\xA0\x80", F + F + F},                        // a surrogate
    };
    for (const auto& c : cases) {
        bool replaced = true;
        EXPECT_EQ(Workbook_text(c.Text, &replaced), c.Kept) << c.Kept;
        EXPECT_EQ(replaced, c.Kept != c.Text) << c.Kept;
    }
}

TEST(TextLines, Utf8PrefixEndsBetweenCharacters) {
    const std::string text = "ab\xC3\xA9\xE2\x82\xAC";  // a, b, e acute, euro sign
    const std::size_t ends[] = {0, 1, 2, 2, 4, 4, 4, 7, 7};
    for (std::size_t max = 0; max < std::size(ends); ++max) {
        EXPECT_EQ(Utf8_prefix(text, max), text.substr(0, ends[max])) << max;
    }
}

}  // namespace
}  // namespace norav::tests
