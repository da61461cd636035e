#pragma once

#include "numeric/extended.hpp"

namespace norav {

// ln Γ(x) for x > 0 by Lanczos' six-term series (γ = 5); absolute error about 1e-10 for x >= 1.
Extended Ln_gamma(Extended x);

// P(a, x) by its power series, meant for x < a + 1; at most 100 terms after the first.
Extended Gamma_series(Extended x, Extended a);

// Q(a, x) = 1 - P(a, x) by its continued fraction, meant for x >= a + 1.
Extended Gamma_cont_fraction(Extended x, Extended a);

// Regularised lower incomplete gamma function P(a, x); note x first. Raises EArgumentError
// 1302 for x < 0, 1301 for a <= 0 and 1361 when x or a exceeds 2147483647.
Extended Incomplete_gamma(Extended x, Extended a);

}  // namespace norav
