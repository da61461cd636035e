#pragma once

#include "distrib/continuous_distribution.hpp"

namespace norav {

// Gamma distribution with shape α and rate λ (the second parameter is the rate, not the scale).
class tGamma_distribution final : public tContinuous_distribution {
  public:
    // Raises EArgumentError (1301/1303 for α, 1305/1307 for λ) for parameters out of range.
    tGamma_distribution(long double shape, long double rate);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    // For α < 1 the point 0 lies outside: the density has no finite value there.
    bool In_support(long double x) const override;
    long double Density(long double x) const override;
    // P(α, λx); above α = 500 the Wilson-Hilferty normal approximation.
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    // α = 1: exponential; α > 1: ratio of uniforms about the mode; α < 1: Ahrens and Dieter's GS.
    long double Random_value() override;

    long double Get_variate_const_1() const { return Variate_const_1; }
    long double Get_variate_const_2() const { return Variate_const_2; }

  private:
    long double Shape = 1.0L;
    long double Rate = 1.0L;
    long double Log_density_constant = 0.0L;  // α ln λ - ln Γ(α)
    long double Variate_const_1 = 0.0L;
    long double Variate_const_2 = 0.0L;
};

}  // namespace norav
