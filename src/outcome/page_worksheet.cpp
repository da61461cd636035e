/*
 * Builds the texts the page shows and applies the length and line-break rules to notes, score
 * fields and saved reports. No state is kept between calls: each function works from its arguments
 * and returns a new string or list. A text entering the notes is measured against the room left
 * once the selection is gone, then passed whole, refused or cut. Notes are measured by the helpers
 * of notes_limit.hpp, while score fields are counted in UTF-16 units.
 */
#include "outcome/page_worksheet.hpp"

#include <algorithm>
#include <cstddef>

#include "checks/input_checks.hpp"
#include "checks/notes_limit.hpp"
#include "numeric/utf8.hpp"
#include "outcome/case_outcome.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {

constexpr std::string_view LineSeparator = "\xE2\x80\xA8";       // U+2028
constexpr std::string_view ParagraphSeparator = "\xE2\x80\xA9";  // U+2029

// The text with every line break as LF, as the desktop's box takes a pasted text.
std::string With_plain_line_breaks(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        // CR LF is tested before a lone CR: otherwise "a\r\nb" would give two breaks, one for the
        // CR and one for the LF that the last branch copies.
        if (rest.starts_with("\r\n")) {
            plain += '\n';
            i += 2;
        } else if (rest.starts_with('\r')) {
            plain += '\n';
            ++i;
        } else if (rest.starts_with(LineSeparator) || rest.starts_with(ParagraphSeparator)) {
            plain += '\n';
            // Both separators take three bytes in UTF-8, so one size serves for either.
            i += LineSeparator.size();
        } else {
            plain += text[i];
            ++i;
        }
    }
    return plain;
}

// The room the limit leaves when `selected`, a part of the notes, is replaced.
std::size_t Room_left(std::string_view notes, std::string_view selected) {
    const std::size_t used = Notes_limit_length(notes);
    // Taking off at most what is used keeps the unsigned subtraction from wrapping. Were the limit
    // 100, with 90 used and 20 of them selected, 70 would be kept and 30 left.
    const std::size_t kept = used - std::min(used, Notes_limit_length(selected));
    const auto limit = static_cast<std::size_t>(NotesMaxLength);
    return kept < limit ? limit - kept : 0;
}

}  // namespace

std::string Save_outcome_text(SaveOutcome outcome, std::string_view fileName,
                              std::string_view detail, bool report) {
    const std::string name(fileName);
    switch (outcome) {
        case SaveOutcome::Started:
            return "The download of " + name +
                   " has started: the browser saves it as its settings say, and this page cannot "
                   "tell whether it did." +
                   (report ? " Until the report is saved or copied, leaving the page asks first."
                           : "");
        case SaveOutcome::Saved:
            return "Saved as " + name + ".";
        case SaveOutcome::Cancelled:
            return "Not saved: the choice of the file was cancelled.";
        case SaveOutcome::Failed:
            return "Not saved: " + std::string(detail);
    }
    return {};
}

std::string Results_announcement(const ComputedCase& computed) {
    int scored = 0;
    for (int k = 1; k <= MeasureCount; ++k) {
        if (!computed.Scores.Missing(k)) ++scored;
    }
    if (scored == 0) {
        return "Computed: no measure has both a test and a retest score, so there is no T score "
               "for change.";
    }
    return "Computed: " + std::to_string(scored) + " of " + std::to_string(MeasureCount) +
           " measures scored. The results follow under Results.";
}

std::string Typed_key_text(std::string_view code, std::string_view key) {
    if (code == "NumpadDecimal") return ".";
    // A key with no place on a keyboard is an on-screen keyboard's, whose decimal pad in a
    // comma region offers the comma alone.
    if (code.empty() && key == ",") return ".";
    // A comma from a key with a place on the keyboard, other than the keypad's decimal key, stays
    // a comma.
    return std::string(key);
}

std::string Refusal_note(std::string_view dropped) {
    return "Not typed: \"" + std::string(dropped) +
           "\". This field does not hold what was typed: correct it before Compute.";
}

std::string Refusal_pending_text(int k, bool retest) {
    return std::string(Measure(k).ReportName) + (retest ? ", retest" : ", test") +
           ": a key was not typed in this field, so it may not hold the score meant. Correct it "
           "(delete or retype) before Compute.";
}

std::string Notes_count_text(std::string_view notes) {
    return std::to_string(Notes_limit_length(notes)) + " of " + std::to_string(NotesMaxLength) +
           " characters (a line break counts as two)";
}

std::string Notes_cut_text(std::size_t dropped) {
    return "; " + std::to_string(dropped) + " more did not fit";
}

std::string Notes_insertion(std::string_view notes, std::string_view selected,
                            std::string_view inserted, bool typed) {
    const std::size_t room = Room_left(notes, selected);
    if (typed) return Notes_limit_length(inserted) <= room ? std::string(inserted) : std::string();
    // The breaks are replaced before measuring, so that the cut point belongs to the very text
    // that is inserted.
    const std::string plain = With_plain_line_breaks(inserted);
    return plain.substr(0, Notes_cut_point(plain, room));
}

std::string Notes_within_limit(std::string_view notes) { return std::string(Notes_kept(notes)); }

std::string Field_within_length(std::string_view text) {
    // Bytes below 0x80 are one UTF-16 unit each, so such a text needs no decoding. The cast
    // matters where char is signed: bytes from 0x80 up would be negative and pass the test.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return LimitFieldLength(text);
    }
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Char c = Decode_utf8(text.substr(i));
        // A code point above U+FFFF takes two UTF-16 units. With one unit left, U+1F600 makes the
        // sum exceed the limit and the loop stops before it, so the pair is never split; an
        // invalid sequence counts as one.
        const std::size_t width = c.Valid && c.Code > 0xFFFF ? 2 : 1;
        if (units + width > MaxFieldLength) break;
        units += width;
        i += c.Length;
    }
    return std::string(text.substr(0, i));
}

std::string Report_file_bytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        // A CR is copied like any other character, so the lines must come separated by LF alone.
        if (c == '\n') {
            bytes += "\r\n";
        } else {
            bytes += c;
        }
    }
    return bytes;
}

std::vector<std::string> Message_lines(std::string_view message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\rb" gives "a" and "b". What follows the last CR is added after the loop, so an empty
    // message gives one empty line and a trailing CR gives an empty last line.
    for (std::size_t end = message.find('\r'); end != std::string_view::npos;
         end = message.find('\r', start)) {
        lines.emplace_back(message.substr(start, end - start));
        start = end + 1;
    }
    lines.emplace_back(message.substr(start));
    return lines;
}

}  // namespace norav
