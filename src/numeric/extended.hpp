#pragma once

// The "extended" real of the computations: the 80-bit long double of GCC on x86-64, whose exact
// width the report's digits depend on. A build may make it the 64-bit double instead
// (NORAV_EXTENDED_IS_DOUBLE), as the extended type is with some compilers and processors, to show
// what that changes.

namespace norav {

#ifdef NORAV_EXTENDED_IS_DOUBLE
using Extended = double;
#else
using Extended = long double;
#endif

// An extended constant: 0.5_x. The digits are read as a long double first, then stored.
constexpr Extended operator""_x(long double value) { return static_cast<Extended>(value); }

// Whether Extended has the 64-bit significand that the published digits were computed with.
inline constexpr bool ExtendedIsFullWidth = sizeof(Extended) > sizeof(double);

}  // namespace norav
