#include "cli/csv_writer.hpp"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace norav {

void Append_csv_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

namespace {

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// A sign, digits with at most one decimal point among or around them, and an exponent.
bool Is_plain_number(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && Is_digit(text[i])) ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // At least one digit must stand before the exponent, so a lone "-", "+." or "-e5" is no number
    // and counts as a formula.
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // Text left over disqualifies the cell: "-3+A1" stops at index 2 of 5, so it is taken for a
    // formula.
    return i == text.size();
}

}  // namespace

bool Looks_like_formula(std::string_view cell) {
    if (cell.empty()) return false;
    switch (cell.front()) {
        case '=':
        case '@':
        case '\t':
        case '\r':
            return true;
        case '+':
        case '-':
            return !Is_plain_number(cell);
        default:
            return false;
    }
}

void Append_csv_text(std::string& out, std::string_view cell, bool safe) {
    if (!safe || !Looks_like_formula(cell)) {
        Append_csv_field(out, cell);
        return;
    }
    // The mark is added before quoting so that it ends up inside the quotes: -1,5 becomes "'-1,5".
    std::string shown;
    shown.reserve(cell.size() + 1);
    shown.push_back('\'');
    shown.append(cell);
    Append_csv_field(out, shown);
}

void Append_csv_number(std::string& out, double value, int significantDigits) {
    if (value == 0) {
        out.push_back('0');
        return;
    }
#if !defined(NORAV_NO_FLOAT_TO_CHARS) && defined(__cpp_lib_to_chars) && \
    __cpp_lib_to_chars >= 201611L
    // std::to_chars with a precision produces exactly what printf's "%.*g" does, without the
    // locale and several times faster; a million rows print 56 million numbers.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value,
                                         std::chars_format::general, significantDigits);
    if (ec != std::errc{}) throw std::logic_error("number does not fit its buffer");
    out.append(text, end);
#else
    // Without a floating-point to_chars, printf's digits serve. Its decimal point is the
    // locale's, perhaps several bytes: whatever stands between the digits that is not a sign,
    // a letter of "e", "inf" or "nan" or a digit is that point.
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text) {
        throw std::logic_error("number does not fit its buffer");
    }
    bool inPoint = false;
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        const bool kept = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+';
        if (kept) {
            out.push_back(c);
        } else if (!inPoint) {
            out.push_back('.');
        }
        inPoint = !kept;
    }
#endif
}

}  // namespace norav
