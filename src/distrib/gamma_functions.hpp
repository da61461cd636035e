#pragma once

namespace norav {

// ln Γ(x) for x > 0 by Lanczos' six-term series (γ = 5); absolute error about 1e-10 for x >= 1.
long double Ln_gamma(long double x);

// P(a, x) by its power series, meant for x < a + 1; at most 100 terms after the first.
long double Gamma_series(long double x, long double a);

// Q(a, x) = 1 - P(a, x) by its continued fraction, meant for x >= a + 1.
long double Gamma_cont_fraction(long double x, long double a);

// Regularised lower incomplete gamma function P(a, x); note x first. Raises EArgumentError
// 1302 for x < 0, 1301 for a <= 0 and 1361 when x or a exceeds 2147483647.
long double Incomplete_gamma(long double x, long double a);

}  // namespace norav
