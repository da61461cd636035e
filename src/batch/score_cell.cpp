#include "batch/score_cell.hpp"

#include <algorithm>
#include <optional>

#include "tables/text_lines.hpp"

namespace norav {

namespace {

constexpr std::string_view NoBreakSpace = "\xC2\xA0";  // U+00A0 in UTF-8

// A missing value code is a short word or mark; longer text gets no advice to take it for one.
constexpr std::size_t LongestCode = 20;

// The length of the blank that text starts with, 0 when it starts with none.
std::size_t Leading_blank(std::string_view text) {
    if (text.starts_with(' ') || text.starts_with('\t')) return 1;
    return text.starts_with(NoBreakSpace) ? NoBreakSpace.size() : 0;
}

std::size_t Trailing_blank(std::string_view text) {
    if (text.ends_with(' ') || text.ends_with('\t')) return 1;
    return text.ends_with(NoBreakSpace) ? NoBreakSpace.size() : 0;
}

std::string_view Trimmed(std::string_view text) {
    for (std::size_t n; (n = Leading_blank(text)) > 0;) text.remove_prefix(n);
    for (std::size_t n; (n = Trailing_blank(text)) > 0;) text.remove_suffix(n);
    return text;
}

bool Has_blank(std::string_view text) {
    return text.find_first_of(" \t") != std::string_view::npos ||
           text.find(NoBreakSpace) != std::string_view::npos;
}

bool Has_digit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text without digits that a program or a person may have written for a missing value: ".",
// "-", "?", "missing", "not done". Control characters (line breaks among them) rule it out.
bool Looks_like_missing_code(std::string_view text) {
    return text.size() <= LongestCode && std::none_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

// A decimal number's digits without the zeros that do not change its value, and its sign:
// "-0099.500" gives "-99.5", "-0.0" gives "0". Nothing when text is no decimal number.
std::optional<std::string> Decimal_digits(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.size() + fraction.size() == 0 || !digits(whole) || !digits(fraction)) {
        return std::nullopt;
    }
    while (whole.starts_with('0')) whole.remove_prefix(1);
    while (fraction.ends_with('0')) fraction.remove_suffix(1);
    if (whole.empty() && fraction.empty()) return "0";
    std::string shown = negative ? "-" : "";
    shown.append(whole);
    if (!fraction.empty()) shown.append(".").append(fraction);
    return shown;
}

// Whether text could be a decimal number at all: a quick test before any digits are compared.
bool May_be_decimal(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// The cell as a message quotes it, on one line.
std::string Quoted(std::string_view cell) { return "\"" + Escape_line_breaks(cell) + "\""; }

}  // namespace

bool Same_decimal_value(std::string_view a, std::string_view b) {
    if (!May_be_decimal(a) || !May_be_decimal(b)) return false;
    const std::optional<std::string> first = Decimal_digits(a);
    return first && first == Decimal_digits(b);
}

ScoreCell Read_score_cell(std::string_view cell, const CellRules& rules) {
    const std::string_view trimmed = Trimmed(cell);
    ScoreCell read;
    if (trimmed.empty()) return read;
    std::string text(trimmed);
    if (rules.DecimalComma) std::replace(text.begin(), text.end(), ',', '.');
    for (const std::string& missing : rules.MissingTexts) {
        const std::string_view code = Trimmed(missing);
        if (Same_ignoring_ascii_case(trimmed, code)) return read;
        if (!May_be_decimal(code) || !May_be_decimal(text)) continue;
        std::string value(code);
        if (rules.DecimalComma) std::replace(value.begin(), value.end(), ',', '.');
        if (Same_decimal_value(text, value)) return read;
    }
    // A refused cell is echoed as it stands, so that scoring the output again tells the same.
    if (!Has_digit(trimmed)) {
        read.Entered = trimmed;
        if (Looks_like_missing_code(trimmed)) {
            read.Refusal = Quoted(trimmed) + " is not a score";
            read.Suggested = {RemedyKind::MissingCode, std::string(trimmed)};
        } else {
            read.Refusal = Quoted(trimmed) + " is not a score: it has no digit";
        }
        return read;
    }
    if (Has_blank(trimmed)) {
        read.Entered = trimmed;
        read.Refusal = Quoted(trimmed) + " is not a score: it has a blank between its characters";
        return read;
    }
    read.Entered = text;
    // A line break is no character of a number, so such a cell is rejected by the checks whatever
    // it holds; escaped, it shows on the one line of its message (the warning's own lines are CRs).
    read.Text = text.find_first_of("\r\n") == std::string::npos ? std::move(text)
                                                                : Escape_line_breaks(text);
    return read;
}

}  // namespace norav
