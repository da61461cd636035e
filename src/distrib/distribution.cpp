/*
 * Holds the parameters and support of a distribution and gives default answers built on one
 * another. The default Cdf calls Interval_probability and the default Interval_probability calls
 * Cdf, so a concrete class has to override at least one or the calls never end. Random_value goes
 * through Quantile, which each concrete class must have.
 */
#include "distrib/distribution.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/message_numbers.hpp"
#include "distrib/uniform_random.hpp"
#include "numeric/extended.hpp"

namespace norav {

tDistribution::tDistribution(std::initializer_list<tParameter_bounds> bounds)
    : Parameter_count(static_cast<std::uint8_t>(bounds.size())) {
    std::size_t i = 0;
    for (const tParameter_bounds& b : bounds) {
        // at() throws std::out_of_range if more than three bounds are given.
        Parameters.at(i).Lower_bound = b.Lower;
        Parameters.at(i).Upper_bound = b.Upper;
        Parameters.at(i).Integer_valued = false;
        ++i;
    }
}

bool tDistribution::Set_parameters(Extended p1, Extended p2, Extended p3) {
    Parameters[0].Value = p1;
    Parameters[1].Value = p2;
    Parameters[2].Value = p3;
    // Only the parameters in use are checked; the rest are stored as given, such as the 0 the
    // gamma distribution passes as its third.
    for (int i = 1; i <= Parameter_count; ++i) Check_parameter(i);
    // A subclass with a narrower support has to set it after this call, or it is overwritten here.
    Support_lower = DefaultLower;
    Support_upper = DefaultUpper;
    return true;
}

bool tDistribution::In_support(Extended x) const {
    if (std::isnan(x)) Raise_invalid_operation();
    return Support_lower <= x && x <= Support_upper;
}

Extended tDistribution::Density(Extended /*x*/) const { return 0.0_x; }

// A class that keeps this default has no mass at single points, so the correction terms in
// Interval_probability vanish.
Extended tDistribution::Point_probability(Extended /*x*/) const { return 0.0_x; }

Extended tDistribution::Cdf(Extended x) const {
    // NaN would fail both comparisons below and slip through to the interval computation.
    if (std::isnan(x)) Raise_invalid_operation();
    if (x < Support_lower) return 0.0_x;
    if (x >= Support_upper) return 1.0_x;
    return Interval_probability(Support_lower, x);
}

Extended tDistribution::Interval_probability(Extended a, Extended b) const {
    if (std::isnan(a) || std::isnan(b)) Raise_invalid_operation();
    if (a < Support_lower) a = Support_lower;
    if (b > Support_upper) b = Support_upper;
    Extended r;
    // At the default upper end Cdf(b) is taken as 1 without a call.
    if (b >= DefaultUpper) {
        r = 1.0_x - Cdf(a) + Point_probability(a);
    } else if (a <= DefaultLower) {
        r = Cdf(b);
    } else {
        // Cdf(a) includes the mass at a, which belongs to the closed interval and is added back.
        // With masses 0.2, 0.3 and 0.5 at 1, 2 and 3, the interval from 2 to 3 gives 1 - 0.5 + 0.3
        // = 0.8.
        r = Cdf(b) - Cdf(a) + Point_probability(a);
    }
    // Rounding, or an a above b, can take the difference below zero.
    if (r < 0.0_x) return 0.0_x;
    if (r > 1.0_x) return 1.0_x;
    return r;
}

bool tDistribution::Mean_exists() const { return true; }

bool tDistribution::Variance_exists() const { return true; }

Extended tDistribution::Standard_deviation() const {
    // Raises before Variance is called, so a class without a variance is not asked for one.
    Check_argument(!Variance_exists(), VarianceDoesNotExist);
    return Checked_sqrt(Variance());
}

// Inverse transform: a uniform p sent through Quantile yields values distributed according to Cdf.
Extended tDistribution::Random_value() { return Quantile(Uniform_random()); }

bool tDistribution::Check_parameter(int i) const {
    const tParameter& p = Parameters.at(i - 1);
    // Both ends are excluded: with a lower bound of 0, the value 0 itself raises. The lower bound
    // is tested first and so decides the message if both fail.
    Check_bound(Parameter_message(i, MustBeGreaterKind), p.Value, p.Lower_bound);
    Check_bound(Parameter_message(i, MustBeLessKind), p.Value, p.Upper_bound);
    // No class of the library declares a whole-number parameter; if one did, its lower bound
    // would be tested as above and its value would have to be a whole number as well.
    if (p.Integer_valued)
        Check_argument(!Is_integer(p.Value), Parameter_message(i, MustBeWholeKind));
    return true;
}

}  // namespace norav
