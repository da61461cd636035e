#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace norav::tests {

// Half a unit in the last decimal place written in a reference value ("0.0268018568" gives
// 5e-11), so that a value is checked to exactly the digits it is quoted with.
inline long double Half_unit_of(const char* given) {
    const char* point = std::strchr(given, '.');
    const int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
    return 0.5L * std::pow(10.0L, -decimals);
}

// Success when got rounds to the quoted digits of given.
inline ::testing::AssertionResult Matches_given(long double got, const char* given) {
    const long double expected = std::strtold(given, nullptr);
    const long double tolerance = Half_unit_of(given);
    if (std::fabs(got - expected) <= tolerance) return ::testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "%.15Lg", got);
    return ::testing::AssertionFailure() << "got " << text << ", expected " << given << " (to "
                                         << static_cast<double>(tolerance) << ")";
}

}  // namespace norav::tests
