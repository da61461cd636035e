#pragma once

#include "distrib/continuous_distribution.hpp"
#include "numeric/extended.hpp"

namespace norav {

// Normal distribution with mean μ and variance σ² (the second parameter is the variance).
class tNormal_distribution final : public tContinuous_distribution {
  public:
    // Raises EArgumentError (1301/1303 for μ, 1305/1307 for σ²) for parameters out of range.
    tNormal_distribution(Extended mu, Extended sigma_squared);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    Extended Density(Extended x) const override;
    Extended Cdf(Extended x) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    // Ratio of uniforms with two quick bounds on -4 ln u; two generator draws per attempt.
    Extended Random_value() override;

    Extended Get_sigma() const { return Sigma; }
    Extended Get_log_density_constant() const { return Log_density_constant; }

  private:
    Extended Mu = 0.0_x;
    Extended Sigma_squared = 1.0_x;
    Extended Sigma = 1.0_x;
    Extended Log_density_constant = 0.0_x;  // -(ln 2π + ln σ²) / 2
    Extended Variate_scale = 0.0_x;         // √(2 / e)
};

}  // namespace norav
