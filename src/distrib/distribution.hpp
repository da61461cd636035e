#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace norav {

// One parameter of a distribution: its value and the open interval it must lie in.
struct tParameter {
    long double Value = 0.0L;
    bool Integer_valued = false;
    long double Lower_bound = 0.0L;  // the value must be strictly greater
    long double Upper_bound = 0.0L;  // the value must be strictly less
};

// Admissible open interval of one parameter, as a concrete class declares it.
struct tParameter_bounds {
    long double Lower;
    long double Upper;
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
    virtual bool Set_parameters(long double p1, long double p2, long double p3);
    virtual bool In_support(long double x) const;
    virtual long double Density(long double x) const;
    virtual long double Point_probability(long double x) const;
    virtual long double Cdf(long double x) const;
    virtual long double Interval_probability(long double a, long double b) const;
    virtual long double Quantile(long double p) const = 0;
    virtual bool Mean_exists() const;
    virtual bool Variance_exists() const;
    virtual long double Mean() const = 0;
    virtual long double Variance() const = 0;
    virtual long double Standard_deviation() const;
    virtual long double Random_value();

    // Validates parameter i (1 to Parameter_count); returns true or raises EArgumentError.
    bool Check_parameter(int i) const;

    std::uint8_t Get_parameter_count() const { return Parameter_count; }
    const tParameter& Get_parameter(int i) const { return Parameters.at(i - 1); }
    long double Get_support_lower() const { return Support_lower; }
    long double Get_support_upper() const { return Support_upper; }

  protected:
    // The ends of an unbounded support; Interval_probability compares against exactly these.
    static constexpr long double DefaultLower = -2147483647.0L;
    static constexpr long double DefaultUpper = 2147483647.0L;

    // One entry of bounds per parameter in use (1 to 3), none of them integer-valued.
    explicit tDistribution(std::initializer_list<tParameter_bounds> bounds);

    std::uint8_t Parameter_count = 0;
    std::array<tParameter, 3> Parameters{};  // Parameters[i - 1] is parameter i
    long double Support_lower = DefaultLower;
    long double Support_upper = DefaultUpper;
};

}  // namespace norav
