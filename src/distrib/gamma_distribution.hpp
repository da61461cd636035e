#pragma once

#include "distrib/continuous_distribution.hpp"
#include "numeric/extended.hpp"

namespace norav {

// Gamma distribution with shape α and rate λ (the second parameter is the rate, not the scale).
class tGamma_distribution final : public tContinuous_distribution {
  public:
    // Raises EArgumentError (1301/1303 for α, 1305/1307 for λ) for parameters out of range.
    tGamma_distribution(Extended shape, Extended rate);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    // For α < 1 the point 0 lies outside: the density has no finite value there.
    bool In_support(Extended x) const override;
    Extended Density(Extended x) const override;
    // P(α, λx); above α = 500 the Wilson-Hilferty normal approximation.
    Extended Cdf(Extended x) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    // α = 1: exponential; α > 1: ratio of uniforms about the mode; α < 1: Ahrens and Dieter's GS.
    Extended Random_value() override;

    Extended Get_variate_const_1() const { return Variate_const_1; }
    Extended Get_variate_const_2() const { return Variate_const_2; }

  private:
    Extended Shape = 1.0_x;
    Extended Rate = 1.0_x;
    Extended Log_density_constant = 0.0_x;  // α ln λ - ln Γ(α)
    Extended Variate_const_1 = 0.0_x;
    Extended Variate_const_2 = 0.0_x;
};

}  // namespace norav
