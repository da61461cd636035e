#include "numeric/power.hpp"

#include <cmath>
#include <cstdlib>

#include "numeric/arithmetic_error.hpp"

namespace norav {

long double Int_power(long double x, std::int32_t n) {
    long double r = 1.0L;
    // |n| as unsigned so that the most negative 32-bit value does not overflow.
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    long double y = x;
    while (m > 0) {
        if ((m & 1u) != 0) r *= y;
        m >>= 1;
        if (m > 0) y *= y;
    }
    // An overflowing product is an arithmetic error, also when its reciprocal would be taken.
    if (!std::isfinite(r)) throw ArithmeticError("Floating point overflow");
    if (n < 0) {
        if (r == 0.0L) throw ArithmeticError("Division by zero");
        r = 1.0L / r;
    }
    return r;
}

long double Real_power(long double base, long double exponent) {
    if (exponent == 0.0L) return 1.0L;
    if (base == 0.0L && exponent > 0.0L) return 0.0L;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L) {
        return Int_power(base, static_cast<std::int32_t>(exponent));
    }
    if (base < 0.0L) throw ArithmeticError("Invalid floating point operation");
    if (base == 0.0L) throw ArithmeticError("Division by zero");  // ln 0 with a negative exponent
    const long double r = std::exp(exponent * std::log(base));
    if (!std::isfinite(r)) throw ArithmeticError("Floating point overflow");
    return r;
}

std::int32_t Integer_power(std::int32_t base, std::int32_t exponent) {
    // Unsigned arithmetic wraps like the 32-bit integers it stands for, without undefined
    // behaviour.
    std::uint32_t result = 1;
    for (std::int32_t i = 0; i < exponent; ++i) result *= static_cast<std::uint32_t>(base);
    return static_cast<std::int32_t>(result);
}

}  // namespace norav
