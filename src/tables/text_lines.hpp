#pragma once

// Text handling of the table readers and the batch scorer: ASCII case, a multi-line warning on one
// line of output, text from a file made harmless on a terminal, and text a workbook can hold.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace norav {

// c in lower case if it is an ASCII capital: names, codes and options compare alike in every
// locale, and no byte of a UTF-8 sequence changes.
constexpr char Ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a and b are the same text but for the case of ASCII letters.
inline bool Same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return Ascii_lower(x) == Ascii_lower(y); });
}

// text without the spaces and tabs before and after it, as names and ids of the input compare.
inline std::string_view Trimmed_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A warning's lines (joined by bare carriage returns) on one line, joined by " / ".
std::string Join_message_lines(std::string_view message);

// A cell of the input as a message shows it on one line: each CR as \r and each LF as \n.
std::string Escape_line_breaks(std::string_view cell);

// A message line as standard error shows it. Messages quote ids, cells and column names from the
// input, and a terminal obeys the control characters in what it prints: each one (C0, DEL and the
// C1 range) and each byte that is not UTF-8 shows as an escape instead (\r, \n, \t, \x1b,
// \u009b), so a file cannot move the cursor, retitle the window or hide the line.
std::string Escape_controls(std::string_view line);

// text with every character that a workbook cannot hold replaced by U+FFFD: a byte that is not
// UTF-8, a control character other than tab, LF and CR, U+FFFE and U+FFFF (the sheet is XML, and
// XML forbids them). replaced, when given, is set when anything was replaced.
std::string Workbook_text(std::string_view text, bool* replaced = nullptr);

// The longest start of UTF-8 text that has at most maxBytes bytes and ends between characters.
std::string_view Utf8_prefix(std::string_view text, std::size_t maxBytes);

}  // namespace norav
