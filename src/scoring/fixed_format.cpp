#include "scoring/fixed_format.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace norav {

namespace {

constexpr int SignificantDigits = 18;

// The value's magnitude as 18 significant decimal digits and the power of ten of the first one:
// |value| = d0.d1...d17 x 10^exponent.
struct DecimalExpansion {
    std::string digits;
    int exponent = 0;
};

DecimalExpansion Expand(double magnitude) {
    // "%.17e" prints one digit, the point, 17 digits, then e, a sign and at least two digits;
    // glibc rounds the exact binary value correctly, which is the expansion the rounding uses.
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*e", SignificantDigits - 1, magnitude);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
        throw std::invalid_argument("Format_fixed: value cannot be expanded");
    }
    DecimalExpansion e;
    e.digits.reserve(SignificantDigits);
    e.digits.push_back(buffer[0]);
    e.digits.append(buffer + 2, SignificantDigits - 1);
    e.exponent = std::atoi(buffer + SignificantDigits + 2);  // just after the 'e'
    return e;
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
