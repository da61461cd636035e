#include "checks/notes_wrap.hpp"

#include <cstddef>

namespace norav {

namespace {

bool Is_blank(char c) { return c == ' ' || c == '\t'; }

// A continuation byte of a UTF-8 sequence: not the start of a character.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offset after `count` characters from `from`, or text.size() when the text ends first.
std::size_t Advance(std::string_view text, std::size_t from, int count) {
    std::size_t i = from;
    while (i < text.size() && count > 0) {
        ++i;
        while (i < text.size() && Continues(text[i])) ++i;
        --count;
    }
    return i;
}

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a line may break between `c` and `next` (neither a blank), `prev` coming before `c`
// ('\0' at the start). These are the break opportunities of the memo's text layout for the
// punctuation a note is typed with: after a hyphen unless a digit follows, after a slash unless
// it stands between digits, after a comma, point, colon or semicolon that leads into a number,
// after ! ? | }, and before an opening parenthesis that follows punctuation.
bool Can_break_after(char prev, char c, char next) {
    switch (c) {
        case '!':
        case '?':
        case '|':
        case '}':
            return true;
        case '-':
            return !Is_digit(next);
        case '/':
            return !(Is_digit(prev) && Is_digit(next));
        case ',':
        case '.':
        case ':':
        case ';':
            return next == '(' || (Is_digit(next) && !Is_digit(prev));
        case '$':
        case '%':
        case '+':
        case '\\':
        case ']':
        case ')':
            return next == '(';
        default:
            return false;
    }
}

// Whether the line may end just before byte `i` (0 < i < line.size()) without a blank there.
bool Break_before(std::string_view line, std::size_t i) {
    if (Is_blank(line[i])) return false;
    if (Is_blank(line[i - 1])) return true;
    return Can_break_after(i >= 2 ? line[i - 2] : '\0', line[i - 1], line[i]);
}

// Appends the displayed lines of one line of text (no line break in it).
void Wrap_line(std::string_view line, std::vector<std::string>& out) {
    std::size_t start = 0;
    do {
        // `fit` is where the line would end if it were cut after NotesLineLength characters.
        const std::size_t fit = Advance(line, start, NotesLineLength);
        if (fit == line.size()) {
            out.emplace_back(line.substr(start));
            return;
        }
        std::size_t end = fit;
        if (Is_blank(line[fit])) {
            // The next word starts after the blanks, which stay at the end of this line.
            while (end < line.size() && Is_blank(line[end])) ++end;
        } else {
            // Back to the last place the line may break; a word longer than the line breaks
            // where the line is full.
            std::size_t at = fit;
            while (at > start + 1 && !Break_before(line, at)) --at;
            if (at > start + 1 || Break_before(line, at)) end = at;
        }
        out.emplace_back(line.substr(start, end - start));
        start = end;
    } while (start < line.size());
}

}  // namespace

std::vector<std::string> Notes_display_lines(std::string_view notes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= notes.size(); ++i) {
        if (i < notes.size() && notes[i] != '\r' && notes[i] != '\n') continue;
        const std::string_view line = notes.substr(start, i - start);
        if (line.empty()) {
            lines.emplace_back();
        } else {
            Wrap_line(line, lines);
        }
        if (i < notes.size() && notes[i] == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    // The line after the last line break, or the notes themselves when empty.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace norav
