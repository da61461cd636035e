#include "scoring/fixed_format.hpp"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "numeric/number_text.hpp"

namespace norav {

namespace {

constexpr int SignificantDigits = 18;

// The value's magnitude as 18 significant decimal digits and the power of ten of the first one:
// |value| = d0.d1...d17 x 10^exponent.
struct DecimalExpansion {
    std::string digits;
    int exponent = 0;
};

// Reads "d.ddd...e[+-]xx": the mantissa's digits in order, whatever separates the first from the
// rest, then the signed exponent after the 'e'.
DecimalExpansion Read_expansion(std::string_view text) {
    DecimalExpansion e;
    e.digits.reserve(SignificantDigits);
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] >= '0' && text[i] <= '9') e.digits.push_back(text[i]);
    }
    if (e.digits.size() != SignificantDigits || i + 2 >= text.size()) {
        throw std::invalid_argument("Format_fixed: value cannot be expanded");
    }
    const bool negative = text[i + 1] == '-';
    int exponent = 0;
    for (std::size_t j = i + 2; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') {
            throw std::invalid_argument("Format_fixed: value cannot be expanded");
        }
        exponent = exponent * 10 + (text[j] - '0');
    }
    e.exponent = negative ? -exponent : exponent;
    return e;
}

DecimalExpansion Expand(double magnitude) {
    // Scientific notation with 17 digits after the point, rounded correctly from the exact binary
    // value: that is the expansion the rounding uses. The text never depends on the locale, which
    // the desktop program takes from the user (a decimal point may be several bytes there).
    const std::string text = Scientific_digits(magnitude, SignificantDigits - 1);
    return Read_expansion(text);
}

// Adds one unit in the last place to a string of decimal digits.
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string Format_fixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) throw std::invalid_argument("Format_fixed: value is not finite");
    if (decimals < 0) throw std::invalid_argument("Format_fixed: negative number of decimals");

    const DecimalExpansion e = Expand(std::fabs(value));

    // Digits with a place value of at least 10^-decimals are kept; the rest decide the rounding.
    const long kept = static_cast<long>(e.exponent) + decimals + 1;
    std::string units;  // the rounded magnitude in units of 10^-decimals
    if (kept >= SignificantDigits) {
        units = e.digits + std::string(static_cast<std::size_t>(kept - SignificantDigits), '0');
    } else if (kept >= 0) {
        units = e.digits.substr(0, static_cast<std::size_t>(kept));
        if (e.digits[static_cast<std::size_t>(kept)] >= '5') Increment(units);
    }
    // Fewer than 0 kept digits: the value is below a tenth of a unit and rounds to zero.

    const auto places = static_cast<std::size_t>(decimals);
    if (units.size() <= places) units.insert(0, places + 1 - units.size(), '0');
    const bool zero = units.find_first_not_of('0') == std::string::npos;

    std::string text;
    if (value < 0 && !zero) text.push_back('-');
    text.append(units, 0, units.size() - places);
    if (places > 0) {
        text.push_back('.');
        text.append(units, units.size() - places, places);
    }
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

}  // namespace norav
