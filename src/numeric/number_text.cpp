#include "numeric/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

// The one place that knows whether the library has a floating-point to_chars.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && \
    !defined(NORAV_NO_FLOAT_TO_CHARS)
#define NORAV_FLOAT_TO_CHARS 1
#endif

namespace norav {

namespace {

#ifdef NORAV_FLOAT_TO_CHARS
constexpr bool HaveStandard = true;
#else
constexpr bool HaveStandard = false;
#endif

// A request for Standard falls back to printf when the library lacks floating-point to_chars.
bool Use_standard(DigitSource source) { return HaveStandard && source == DigitSource::Standard; }

// printf's text with the locale's decimal point made a plain one: digits, signs and the letters
// of an exponent are kept, and any run of other bytes between them is the point.
void Append_plain_point(std::string& out, const char* text, int length) {
    // Remembers that the last byte belonged to the point, so a separator of several bytes yields
    // one '.' and "1,5" becomes "1.5".
    bool inPoint = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        const bool kept = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+';
        if (kept) {
            out.push_back(c);
        } else if (!inPoint) {
            out.push_back('.');
        }
        inPoint = !kept;
    }
}

[[noreturn]] void Does_not_fit() { throw std::logic_error("number does not fit its buffer"); }

// Scientific digits ("-1.25e+02", "3e-05") written out in plain notation.
std::string Plain_of_scientific(std::string_view scientific) {
    std::string text;
    if (scientific.starts_with('-')) {
        text.push_back('-');
        scientific.remove_prefix(1);
    }
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    std::string_view power = scientific.substr(e + 1);
    if (power.starts_with('+')) power.remove_prefix(1);
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    const auto count = static_cast<int>(digits.size());
    if (exponent < 0) {
        text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (count <= exponent + 1) {
        text.append(digits).append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        const auto whole = static_cast<std::size_t>(exponent + 1);
        text.append(digits, 0, whole).append(".").append(digits, whole);
    }
    return text;
}

// The value of digits with a plain point. A library without a floating-point to_chars has no
// floating-point from_chars either; the browser's is one, and its strtod reads a plain point
// whatever the locale.
double Read_back(const std::string& digits) {
#ifdef NORAV_FLOAT_TO_CHARS
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
#else
    return std::strtod(digits.c_str(), nullptr);
#endif
}

}  // namespace

std::optional<double> Plain_decimal_value(std::string_view digits) {
#ifdef NORAV_FLOAT_TO_CHARS
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Out of range below 1 is too small (it rounds to zero), else too large.
        const std::string_view whole = digits.substr(digits.starts_with('-') ? 1 : 0);
        if (whole.substr(0, whole.find('.')).find_first_not_of('0') != std::string_view::npos) {
            return std::nullopt;
        }
        return digits.starts_with('-') ? -0.0 : 0.0;
    }
    if (error != std::errc{}) return std::nullopt;
    return value;
#else
    // As Read_back: the browser's strtod reads a plain point whatever the locale.
    const double value = std::strtod(std::string(digits).c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
#endif
}

std::string Shortest_plain_digits(double value, DigitSource source) {
    if (value == 0) return "0";
    char text[64];
    if (Use_standard(source)) {
#ifdef NORAV_FLOAT_TO_CHARS
        const auto [end, ec] =
            std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
        if (ec != std::errc{}) Does_not_fit();
        return Plain_of_scientific(std::string_view(text, static_cast<std::size_t>(end - text)));
#endif
    }
    // 17 significant digits always read back; the first count that does is the shortest.
    for (int digits = 1;; ++digits) {
        const int n = std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text) Does_not_fit();
        std::string plain;
        Append_plain_point(plain, text, n);
        if (Read_back(plain) == value || digits >= 17) return Plain_of_scientific(plain);
    }
}

DigitSource Default_digit_source() {
    return HaveStandard ? DigitSource::Standard : DigitSource::Printf;
}

std::string Fixed_digits(long double magnitude, int decimals, DigitSource source) {
    // The largest value has max_exponent10 + 1 digits before the point; the rest of the 8 covers a
    // sign, the point and the terminating null.
    std::vector<char> buffer(
        static_cast<std::size_t>(std::numeric_limits<long double>::max_exponent10 + decimals + 8));
    std::string text;
    if (Use_standard(source)) {
#ifdef NORAV_FLOAT_TO_CHARS
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::fixed, decimals);
        if (result.ec != std::errc{}) Does_not_fit();
        // to_chars writes no terminating null, so the end comes from result.ptr.
        text.assign(buffer.data(), result.ptr);
#endif
        return text;
    }
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.*Lf", decimals, magnitude);
    // snprintf returns the length it wanted, without the null, so a length equal to the buffer
    // size already means lost text.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) Does_not_fit();
    Append_plain_point(text, buffer.data(), n);
    return text;
}

std::string Scientific_digits(double magnitude, int decimals, DigitSource source) {
    char buffer[64];
    std::string text;
    // With 40 decimals the longest text, such as -d.ddde-308, takes 48 characters and fits the 64.
    // A negative precision would make printf fall back to six decimals.
    if (decimals < 0 || decimals > 40) Does_not_fit();
    if (Use_standard(source)) {
#ifdef NORAV_FLOAT_TO_CHARS
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                          std::chars_format::scientific, decimals);
        if (result.ec != std::errc{}) Does_not_fit();
        text.assign(buffer, result.ptr);
#endif
        return text;
    }
    const int n = std::snprintf(buffer, sizeof buffer, "%.*e", decimals, magnitude);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) Does_not_fit();
    Append_plain_point(text, buffer, n);
    return text;
}

void Append_general_digits(std::string& out, double value, int significantDigits,
                           DigitSource source) {
    // Zero is refused because %g would treat it as one digit. Six digits turn 1234567 into
    // 1.23457e+06 and leave 0.5 as it is, without trailing zeros.
    if (significantDigits < 1 || significantDigits > 40) Does_not_fit();
    if (Use_standard(source)) {
#ifdef NORAV_FLOAT_TO_CHARS
        // Exactly what "%.*g" gives, without the locale and several times faster; a million rows
        // print 56 million numbers.
        char text[64];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, value,
                                             std::chars_format::general, significantDigits);
        // The check precedes the append, so a failure leaves the caller's text as it was.
        if (ec != std::errc{}) Does_not_fit();
        out.append(text, end);
#endif
        return;
    }
    char text[80];
    const int n = std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text) Does_not_fit();
    Append_plain_point(out, text, n);
}

std::string Plain_decimal_digits(double value, int significantDigits, DigitSource source) {
    if (!std::isfinite(value)) throw std::invalid_argument("a number that is not finite");
    if (significantDigits < 1 || significantDigits > 40) Does_not_fit();
    if (value == 0) return "0";
    const double magnitude = std::fabs(value);
    // The exponent of the value once rounded to those digits (9.99996 at five digits is 10.000),
    // read from the scientific form, which rounds the same way as the fixed one below.
    const std::string scientific = Scientific_digits(magnitude, significantDigits - 1, source);
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
    const int decimals = std::max(0, significantDigits - 1 - exponent);
    std::string text = Fixed_digits(magnitude, decimals, source);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    if (text == "0") return text;
    return value < 0 ? "-" + text : text;
}

}  // namespace norav
