/*
 * Turns a remedy's kind and value into advice that names a command-line option, worded to follow
 * straight on from a message: a text that is not empty brings its own leading punctuation or
 * space. A missing-score code is first made into one shell word, so that the suggested option can
 * be typed as shown.
 */
#include "cli/diagnostic_words.hpp"

#include <algorithm>

namespace norav {

std::string Shell_word(std::string_view text) {
    const bool bare = std::all_of(text.begin(), text.end(), [](char c) {
        // A char may be signed, so the cast is what lets bytes from 0x80 up pass the last test;
        // they count as bare, which leaves UTF-8 letters unquoted.
        const auto byte = static_cast<unsigned char>(c);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("._-+/:@,=%").find(c) != std::string_view::npos || byte >= 0x80;
    });
    if (bare) return std::string(text);
    std::string word = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds \' and opens them
    // again: it's becomes 'it'\''s'.
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string Command_line_words(const Remedy& remedy) {
    switch (remedy.Kind) {
        case RemedyKind::None:
            break;
        case RemedyKind::Encoding:
            if (remedy.Value == "windows-1252") {
                return "; a file saved in a Windows encoding (as a spreadsheet program's CSV "
                       "export often is) is read with --encoding windows-1252";
            }
            if (remedy.Value == "latin-1") {
                return " (--encoding latin-1 reads every byte as the character of its number)";
            }
            return "; read it with --encoding " + remedy.Value;
        case RemedyKind::MissingCode:
            return "; if it marks a missing score, add --na " + Shell_word(remedy.Value);
        case RemedyKind::SkipLines:
            return ", so skip the " + remedy.Value + (remedy.Value == "1" ? " line" : " lines") +
                   " above them with --skip " + remedy.Value;
        case RemedyKind::SkipOrDelimiter:
            return "; skip the lines above the column names with --skip N, or give the character "
                   "between cells with --delimiter";
        case RemedyKind::SkippedAll:
            return " (--skip " + remedy.Value + ")";
        case RemedyKind::KeepColumn:
            return "; if it is data, --carry \"" + remedy.Value + "\" keeps it";
        case RemedyKind::OtherFormat:
            return "; score them with --format " + remedy.Value;
    }
    // None ends here: an empty text leaves the message as it was.
    return {};
}

}  // namespace norav
