/*
 * Tolerant comparisons, number text and the checks through which the distribution classes reject
 * arguments. The message number given to Check_bound picks both the comparison and the error text,
 * and Format_number writes the bound that ends that text.
 */
#include "distrib/argument_checks.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "distrib/argument_error.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/extended.hpp"
#include "numeric/number_text.hpp"

namespace norav {

namespace {
constexpr Extended Tolerance = 5e-12_x;
constexpr Extended IntegerRange = 2147483647.0_x;
constexpr int Decimals = 12;
// Fixed notation with this many decimals is the exact value of every extended number from
// 2^-57 up; anything smaller rounds to zero at the twelfth decimal anyway.
constexpr int ExactDecimals = 120;
}  // namespace

bool Nearly_equal(Extended a, Extended b) { return std::fabs(a - b) < Tolerance; }

bool Is_integer(Extended x) {
    // The range test comes first and is false for NaN and infinities, so only finite values are
    // rounded. 2.999999999999 passes, being 1e-12 away from 3.
    return std::fabs(x) < IntegerRange && Nearly_equal(x, std::nearbyint(x));
}

std::string Format_number(Extended x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    // Exact decimal digits of |x| (locale-independent), then rounding by hand so that a tie at
    // the thirteenth decimal goes away from zero.
    const std::string exact = Fixed_digits(std::fabs(static_cast<long double>(x)), ExactDecimals);
    const std::size_t point = exact.find('.');
    // The whole part and exactly twelve decimals, without the point: 0.5 becomes 0500000000000.
    // Rounding can then carry across the point as in one long integer.
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, Decimals);
    // This is the thirteenth decimal. Since the digits are those of |x|, rounding up here moves
    // away from zero for either sign.
    if (exact[point + 1 + Decimals] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // All digits were nines and are now zeros, so the number grows by one digit:
        // 9.9999999999996 ends as 10.
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    std::string whole = digits.substr(0, digits.size() - Decimals);
    std::string fraction = digits.substr(digits.size() - Decimals);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Keeps a minus sign off a value that rounds to nothing: -1e-13 gives 0, not -0.
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    std::string text = (x < 0 && !zero) ? "-" + whole : whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

// The condition describes the fault, not the requirement: true raises.
bool Check_argument(bool condition, int number) {
    if (condition) throw EArgumentError(number, Message_text(number));
    return true;
}

bool Check_bound(int number, Extended value, Extended bound) {
    bool passes = true;
    switch (number) {
        case Parameter1MustBeGreater:
        case Parameter2MustBeGreater:
        case Parameter3MustBeGreater:
            passes = value > bound;
            break;
        case ArgumentMustNotBeLess:
        case Parameter2MustNotBeLess:
        case Parameter3MustNotBeLess:
            passes = value >= bound;
            break;
        case Parameter1MustBeLess:
        case Parameter2MustBeLess:
        case Parameter3MustBeLess:
            passes = value < bound;
            break;
        case ArgumentMustNotBeGreater:
            passes = value <= bound;
            break;
        // Returns before the NaN test below, so a number without a rule passes whatever the values
        // are.
        default:
            return true;
    }
    // A NaN makes each comparison above false; testing it before passes keeps it from being
    // reported as a broken bound.
    if (std::isnan(value) || std::isnan(bound)) Raise_invalid_operation();
    if (!passes) throw EArgumentError(number, Message_text(number) + Format_number(bound));
    return true;
}

std::int32_t Floor_int(Extended x) {
    const Extended t = std::trunc(x);
    // Written as a negated range test so that NaN, which fails both comparisons, raises as well.
    if (!(t >= -2147483648.0_x && t <= 2147483647.0_x)) Raise_invalid_operation();
    auto n = static_cast<std::int32_t>(t);
    // trunc goes toward zero, so a negative fraction needs one step down: -2.5 gives t = -2, then
    // n = -3.
    if (x - t < 0.0_x) {
        // -2147483648.5 truncates to the smallest 32-bit value and passes the range test, but the
        // decrement would overflow.
        if (n == std::numeric_limits<std::int32_t>::min()) Raise_invalid_operation();
        --n;
    }
    return n;
}

}  // namespace norav
