#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "numeric/extended.hpp"

namespace norav {

// One parameter of a distribution: its value and the open interval it must lie in.
struct tParameter {
    Extended Value = 0.0_x;
    bool Integer_valued = false;
    Extended Lower_bound = 0.0_x;  // the value must be strictly greater
    Extended Upper_bound = 0.0_x;  // the value must be strictly less
};

// Admissible open interval of one parameter, as a concrete class declares it.
struct tParameter_bounds {
    Extended Lower;
    Extended Upper;
};

// Root of the distribution classes: up to three validated parameters, a closed support interval
// and the operations every distribution answers. The declaration order of the virtual
// operations is part of the design and the same in every subclass.
class tDistribution {
  public:
    virtual ~tDistribution() = default;
    tDistribution(const tDistribution&) = delete;
    tDistribution& operator=(const tDistribution&) = delete;

    // Stores p1..p3, validates the parameters in use (EArgumentError for the first invalid one)
    // and resets the support to the default. Returns true.
    virtual bool Set_parameters(Extended p1, Extended p2, Extended p3);
    virtual bool In_support(Extended x) const;
    virtual Extended Density(Extended x) const;
    virtual Extended Point_probability(Extended x) const;
    virtual Extended Cdf(Extended x) const;
    virtual Extended Interval_probability(Extended a, Extended b) const;
    virtual Extended Quantile(Extended p) const = 0;
    virtual bool Mean_exists() const;
    virtual bool Variance_exists() const;
    virtual Extended Mean() const = 0;
    virtual Extended Variance() const = 0;
    virtual Extended Standard_deviation() const;
    virtual Extended Random_value();

    // Validates parameter i (1 to Parameter_count); returns true or raises EArgumentError.
    bool Check_parameter(int i) const;

    std::uint8_t Get_parameter_count() const { return Parameter_count; }
    const tParameter& Get_parameter(int i) const { return Parameters.at(i - 1); }
    Extended Get_support_lower() const { return Support_lower; }
    Extended Get_support_upper() const { return Support_upper; }

  protected:
    // The ends of an unbounded support; Interval_probability compares against exactly these.
    static constexpr Extended DefaultLower = -2147483647.0_x;
    static constexpr Extended DefaultUpper = 2147483647.0_x;

    // One entry of bounds per parameter in use (1 to 3), none of them integer-valued.
    explicit tDistribution(std::initializer_list<tParameter_bounds> bounds);

    std::uint8_t Parameter_count = 0;
    std::array<tParameter, 3> Parameters{};  // Parameters[i - 1] is parameter i
    Extended Support_lower = DefaultLower;
    Extended Support_upper = DefaultUpper;
};

}  // namespace norav
