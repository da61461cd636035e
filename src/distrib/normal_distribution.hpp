#pragma once

#include "distrib/continuous_distribution.hpp"

namespace norav {

// Normal distribution with mean μ and variance σ² (the second parameter is the variance).
class tNormal_distribution final : public tContinuous_distribution {
  public:
    // Raises EArgumentError (1301/1303 for μ, 1305/1307 for σ²) for parameters out of range.
    tNormal_distribution(long double mu, long double sigma_squared);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    // Ratio of uniforms with two quick bounds on -4 ln u; two generator draws per attempt.
    long double Random_value() override;

    long double Get_sigma() const { return Sigma; }
    long double Get_log_density_constant() const { return Log_density_constant; }

  private:
    long double Mu = 0.0L;
    long double Sigma_squared = 1.0L;
    long double Sigma = 1.0L;
    long double Log_density_constant = 0.0L;  // -(ln 2π + ln σ²) / 2
    long double Variate_scale = 0.0L;         // √(2 / e)
};

}  // namespace norav
