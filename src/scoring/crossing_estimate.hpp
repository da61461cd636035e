#pragma once

#include <optional>

namespace norav {

// A fast estimate, in double precision, of the non-centrality δ at which the non-central t with
// df degrees of freedom has distribution function p at c. The distribution function is
// E[Φ(c S - δ)] with S the chi scale √(χ²_df / df); it is integrated by Gauss-Hermite quadrature
// over S when c is small against the spread of S, and otherwise, as 1 - E[H((Z + δ)/c)] with H the
// distribution function of S, over the standard normal Z, so that the integrand stays smooth on
// the nodes' scale either way. Newton steps on δ with the exact derivative of the quadrature.
//
// Meant to place the few evaluations of the distribution library that decide a search, never to
// decide anything itself. No estimate for degrees of freedom that are not an even whole number
// from 30 to 2000 (the second form needs the finite Poisson sum for H, and with fewer degrees of
// freedom S is too far from normal for the nodes of the first), for p outside (0, 1) or a
// non-finite c. Within that range the distribution function at the estimate is within about
// 1e-11 of p (1e-13 on 98 degrees of freedom).
std::optional<double> Estimate_crossing(double p, double c, double df);

// The quadrature's distribution function at c for non-centrality delta (for tests).
std::optional<double> Estimated_cdf(double c, double df, double delta);

}  // namespace norav
