#include "checks/input_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numeric/arithmetic_error.hpp"
#include "numeric/extended.hpp"
#include "numeric/power.hpp"
#include "scoring/fixed_format.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

thread_local bool EntryError = false;

namespace {

constexpr std::string_view InputErrorLine = "INPUT ERROR";
constexpr std::string_view NumericOnlyLine = "Enter numeric data only.";
constexpr char LineBreak = '\r';

// The quoted line of a message: the field's caption and what it held.
std::string Quoted(std::string_view label, std::string_view shown) {
    std::string line = "(  ";
    line.append(label).append("  ").append(shown).append("  )");
    return line;
}

// 10^j for the digit j places after the point. Up to nine places the 32-bit integer power is
// exact; beyond that it would wrap (and reach 0 from 10^32 on), so the extended power serves.
Extended Power_of_ten(std::int32_t j) {
    if (j <= 9) return static_cast<Extended>(Integer_power(10, j));
    return Int_power(10.0_x, j);
}

// The last place after the point whose digit can still change the value. A digit further on adds
// at most 9e-401: below half the smallest double, so a running value of 0 stays 0, and below half
// an extended unit in the last place of any other double, so the sum rounds back to the value it
// started from. Taking such a digit as a zero therefore gives the same value bit for bit, and a
// pasted text of thousands of places never reaches a power of ten that overflows. Where the
// extended type is the double, 10^j overflows from j = 309 on, so the places stop there.
constexpr std::int32_t LastPlaceThatCounts =
    std::min<std::int32_t>(400, std::numeric_limits<Extended>::max_exponent10);

// "%3.3f" keeping the sign of a negative value that rounds to zero: -0.0001 fails the check
// because it is negative, and the message should not show it as a valid 0.000.
std::string Range_value_text(double value) {
    std::string text = Format_fixed(value, 3, 3);
    if (value < 0 && text.find('-') == std::string::npos) text.insert(0, 1, '-');
    return text;
}

}  // namespace

char FilterNumericKey(char key) {
    switch (key) {
        case '\b':
        case '\t':
        case '\r':
        case '-':
        case '.':
            return key;
        default:
            return key >= '0' && key <= '9' ? key : '\0';
    }
}

std::string LimitFieldLength(std::string_view text) {
    return std::string(text.substr(0, MaxFieldLength));
}

double ParseFieldValue(std::string_view text, std::string_view label, std::string* warning) {
    EntryError = false;
    double v = 0;
    bool integerPart = true;
    std::int32_t j = 0;
    bool negative = false;
    bool valid = true;
    bool digitSeen = false;
    // Blanks before and after the number are skipped; one between its characters means a paste
    // of two numbers ("4 5"), not the number 45.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');

    for (std::size_t i = 0; i < text.size() && valid; ++i) {
        const char c = text[i];
        if (c == ' ') {
            if (first != std::string_view::npos && i > first && i < last) {
                valid = false;
                v = 0;
            }
            continue;
        }
        if (c == '-') {
            if (i == 0) {
                negative = true;
            } else {
                valid = false;
                v = 0;
            }
        } else if (c == '.') {
            if (integerPart) {
                integerPart = false;
                j = 1;
            } else {
                valid = false;
            }
        } else if (c >= '0' && c <= '9') {
            digitSeen = true;
            // Each step in extended precision, the running value stored as a double. While the
            // whole number stays below 2^49, v * 10 + d is an integer below 2^53: exact in double
            // arithmetic as in extended, so the same value comes without the extended type (which
            // the browser's build computes in software).
            if (integerPart && v < 0x1p49) {
                v = v * 10.0 + static_cast<double>(c - '0');
            } else if (integerPart) {
                v = static_cast<double>(static_cast<Extended>(v) * 10.0_x +
                                        static_cast<Extended>(c - '0'));
            } else if (j <= LastPlaceThatCounts) {
                v = static_cast<double>(static_cast<Extended>(v) +
                                        static_cast<Extended>(c - '0') / Power_of_ten(j));
                ++j;
            }
            // Only a pasted whole number of hundreds of digits gets here: out of every range.
            if (!std::isfinite(v)) throw ArithmeticError("Floating point overflow");
        } else {
            valid = false;
            v = 0;
        }
    }

    // A sign or a point alone ("-", ".", "-.") is no number, and scoring it as 0 would hide a
    // slip of the finger.
    if (!digitSeen) valid = false;
    if (!valid) {
        EntryError = true;
        if (warning != nullptr) {
            std::string message(InputErrorLine);
            message.push_back(LineBreak);
            message.append(Quoted(label, text));
            message.push_back(LineBreak);
            message.push_back(LineBreak);
            message.append(NumericOnlyLine);
            *warning = std::move(message);
        }
        return 0;
    }
    return negative ? -v : v;
}

std::optional<std::string> Check_measure_range(int k, std::string_view label, double value) {
    const TMeasure& m = Measure(k);
    if (value >= 0 && value <= m.MaxScore) return std::nullopt;

    std::string message(InputErrorLine);
    message.push_back(LineBreak);
    message.append(Quoted(label, Range_value_text(value)));
    message.push_back(LineBreak);
    message.append("The valid range for NORAV ")
        .append(m.RangeName)
        .append(" scores is 0 to ")
        .append(Format_fixed(m.MaxScore, 0, 0))
        .append("  ");
    return message;
}

namespace {

bool CheckRangeOf(int k, std::string_view label, double value, std::string* warning) {
    std::optional<std::string> message = Check_measure_range(k, label, value);
    if (!message) return true;
    if (warning != nullptr) *warning = std::move(*message);
    return false;
}

}  // namespace

bool CheckFigureRange(std::string_view label, double value, std::string* warning) {
    return CheckRangeOf(1, label, value, warning);
}

bool CheckStoryRange(std::string_view label, double value, std::string* warning) {
    return CheckRangeOf(3, label, value, warning);
}

bool CheckListLearningRange(std::string_view label, double value, std::string* warning) {
    return CheckRangeOf(5, label, value, warning);
}

bool CheckDesignLearningRange(std::string_view label, double value, std::string* warning) {
    return CheckRangeOf(6, label, value, warning);
}

bool CheckSoIPRange(std::string_view label, double value, std::string* warning) {
    return CheckRangeOf(7, label, value, warning);
}

}  // namespace norav
