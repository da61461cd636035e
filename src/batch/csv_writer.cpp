#include "batch/csv_writer.hpp"

#include <cmath>
#include <stdexcept>

#include "numeric/number_text.hpp"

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
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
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
    // A person or a program reads these as scores and figures: never an exponent, which "%g"
    // takes below 0.0001 and for numbers of more digits than it gives. Only those rare values
    // take the slower plain form, which writes the same digits out.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-4) {
        out += Plain_decimal_digits(value, significantDigits);
        return;
    }
    const std::size_t start = out.size();
    Append_general_digits(out, value, significantDigits);
    if (magnitude >= 1e15 && out.find('e', start) != std::string::npos) {
        out.resize(start);
        out += Plain_decimal_digits(value, significantDigits);
    }
}

}  // namespace norav
