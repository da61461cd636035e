#pragma once

// The numerical routines of the scoring: the Student t distribution function for whole degrees
// of freedom, the normal density, the normal integral by Simpson's rule, and the normal quantile.

#include <cstdint>

namespace norav {

// Student t distribution function for whole degrees of freedom (df >= 1) by the finite
// trigonometric series. Not clamped: for |t| above about 9 with df = 98 it can come out a few
// units of the last place outside [0, 1].
double Student_t_cdf(std::int32_t df, double t);

// Standard normal density with the 8-digit factor 0.39894228.
double Normal_density(double x);

// The two values that the extended trapezoidal rule carries from one stage to the next. One
// object serves one integral, so integrals on different threads never share it.
struct TrapezoidState {
    std::int32_t Stage_point_count = 0;
    double Stage_estimate = 0.0;
};

// Trapezoid estimate of the integral of Normal_density from a to b after stage n; call with
// n = 1, 2, 3, ... and the same a, b and state.
double Trapezoid_stage(TrapezoidState& state, std::int32_t n, double a, double b);

// Simpson's rule from successive trapezoid stages, at most 20 stages. After the twentieth it
// reports "Too many steps" through Show_warning and returns the last estimate.
double Simpson_normal_integral(double a, double b);

// 0.5 plus the integral of the density from 0 to x.
double Normal_cdf(double x);

// Standard normal quantile by the rational approximation of Odeh and Evans. p must lie strictly
// between 0 and 1; p = 0 or 1 raises ArithmeticError (division by zero), p outside raises too.
double Inverse_normal(double p);

}  // namespace norav
