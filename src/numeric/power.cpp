#include "numeric/power.hpp"

#include <cmath>
#include <cstdlib>

#include "numeric/arithmetic_error.hpp"
#include "numeric/extended.hpp"

namespace norav {

Extended Int_power(Extended x, std::int32_t n) {
    Extended r = 1.0_x;
    // |n| as unsigned so that the most negative 32-bit value does not overflow.
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    Extended y = x;
    while (m > 0) {
        if ((m & 1u) != 0) r *= y;
        m >>= 1;
        if (m > 0) y *= y;
    }
    // An overflowing product is an arithmetic error, also when its reciprocal would be taken.
    if (!std::isfinite(r)) throw ArithmeticError("Floating point overflow");
    if (n < 0) {
        if (r == 0.0_x) throw ArithmeticError("Division by zero");
        r = 1.0_x / r;
    }
    return r;
}

Extended Real_power(Extended base, Extended exponent) {
    if (exponent == 0.0_x) return 1.0_x;
    if (base == 0.0_x && exponent > 0.0_x) return 0.0_x;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0_x) {
        return Int_power(base, static_cast<std::int32_t>(exponent));
    }
    if (base < 0.0_x) throw ArithmeticError("Invalid floating point operation");
    if (base == 0.0_x) throw ArithmeticError("Division by zero");  // ln 0 with a negative exponent
    const Extended r = std::exp(exponent * std::log(base));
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
