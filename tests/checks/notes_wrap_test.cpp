/*
 * Checks how Notes_display_lines breaks a notes text into display lines: at line breaks, and at
 * blanks or hyphens inside a paragraph longer than NotesLineLength characters. Each test lists
 * texts beside the lines expected and passes them to one helper that compares them. Some cases
 * count on a limit of 89: 84 letters and " word" just fill a line, 85 letters and " word" do not
 * fit.
 */
#include "checks/notes_wrap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav::tests {
namespace {

using Lines = std::vector<std::string>;

struct WrapCase {
    std::string Notes;
    Lines Expected;
};

void Expect_lines(const std::vector<WrapCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(Notes_display_lines(c.Notes), c.Expected) << c.Notes;
}

// Parentheses, not braces, select the constructor that takes a count and a character; count must
// not be negative, as the cast would make it huge.
std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

TEST(NotesWrap, ShortLinesSplitAtLineBreaksOnly) {
    Expect_lines({
        {"", {}},
        {"one line, with a comma", {"one line, with a comma"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},            // the empty last line is not counted
        {"a\r\n\r\n", {"a", ""}},  // but an empty line before it is
        {"\n", {""}},
        {"\n\nx", {"", "", "x"}},
        {"  indented  ", {"  indented  "}},
    });
}

// With 80 letters, a blank and "well-" the line holds 86, so it may end at the hyphen; "12-34567"
// moves down whole, though "12-" would end at 88.
TEST(NotesWrap, ALongLineWrapsBeforeTheWordThatDoesNotFit) {
    const std::string full = Repeat('x', NotesLineLength);
    Expect_lines({
        {full, {full}},
        {full + "y", {full, "y"}},  // no blank: the word breaks where the line is full
        {Repeat('a', 85) + " word", {Repeat('a', 85) + " ", "word"}},
        {Repeat('a', 84) + " word", {Repeat('a', 84) + " word"}},
        {full + "   next", {full + "   ", "next"}},  // blanks stay on the line they follow
        {"a " + Repeat('w', 2 * NotesLineLength + 7) + " end",
         {"a ", Repeat('w', NotesLineLength), Repeat('w', NotesLineLength), "wwwwwww end"}},
        {Repeat('a', 80) + " well-known", {Repeat('a', 80) + " well-", "known"}},
        {Repeat('a', 84) + " 12-34567", {Repeat('a', 84) + " ", "12-34567"}},
    });
}

TEST(NotesWrap, EachParagraphWrapsOnItsOwn) {
    // 50 + 1 + 40, two over the limit, so each copy must wrap at its blank.
    const std::string line91 = Repeat('a', 50) + " " + Repeat('b', 40);  // 91 characters
    Expect_lines({
        {line91 + "\n" + line91,
         {Repeat('a', 50) + " ", Repeat('b', 40), Repeat('a', 50) + " ", Repeat('b', 40)}},
        {line91 + "\r\n\r\nend\r\n", {Repeat('a', 50) + " ", Repeat('b', 40), "", "end"}},
    });
}

TEST(NotesWrap, ACharacterIsACodePointNotAByte) {
    const std::string e = "\xC3\xA9";  // é
    std::string full;
    // Each é takes two bytes, so this line has 178 bytes but 89 characters; counting bytes would
    // break it about half way.
    for (int i = 0; i < NotesLineLength; ++i) full += e;
    Expect_lines({{full, {full}}, {full + e, {full, e}}});
}

}  // namespace
}  // namespace norav::tests
