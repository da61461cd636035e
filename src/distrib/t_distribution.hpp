#pragma once

#include "distrib/continuous_distribution.hpp"
#include "distrib/gamma_distribution.hpp"
#include "distrib/normal_distribution.hpp"
#include "numeric/extended.hpp"

namespace norav {

// Student's t distribution with a real, positive number of degrees of freedom ν.
class tT_distribution final : public tContinuous_distribution {
  public:
    // Raises EArgumentError 1301 (ν <= 0) or 1303 (ν >= 2147483647); an invalid ν may be
    // reported by the gamma member, which is built first, with the same number and bound.
    explicit tT_distribution(Extended nu);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    Extended Density(Extended x) const override;
    // Incomplete beta for ν <= 1000, the normal limit above.
    Extended Cdf(Extended x) const override;
    bool Mean_exists() const override;
    bool Variance_exists() const override;
    Extended Mean() const override;      // 0; EArgumentError 1362 for ν <= 1
    Extended Variance() const override;  // ν / (ν - 2); EArgumentError 1363 for ν <= 2
    // Polar method for ν = 1 and 3, ratio of uniforms for ν > 1, normal over gamma for ν < 1.
    Extended Random_value() override;

    Extended Get_degrees_of_freedom() const { return Degrees_of_freedom; }
    Extended Get_log_density_constant() const { return Log_density_constant; }
    Extended Get_variate_scale() const { return Variate_scale; }

  private:
    Extended Degrees_of_freedom = 1.0_x;
    Extended Log_density_constant = 0.0_x;  // ln of the density at 0
    Extended Variate_scale = 1.0_x;
    tNormal_distribution Normal_member;  // standard normal, for ν < 1
    tGamma_distribution Gamma_member;    // shape ν/2, rate 1, for ν < 1
};

}  // namespace norav
