// Cross-check of the non-central t distribution function and density against Boost.Math's
// independent implementation, on a grid of ν, δ from -250 to 250 and x within four standard
// deviations of the mean.
//
// The tolerance is absolute, 1e-9. The series here is built for absolute accuracy: its
// distribution function leaves out less than 5e-12, and its density stops at the first term
// below 5e-12, which leaves out a few hundred such terms when δ is large (about 7e-10 at
// δ = 250). Relative agreement in the far tails is therefore not expected; the grid stays
// within four standard deviations, where every value is far above the denormal range.
#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <cmath>
#include <vector>

#include "distrib/non_central_t_distribution.hpp"

namespace norav::tests {
namespace {

constexpr double Tolerance = 1e-9;

// Boost's density where it agrees with the slope of Boost's own distribution function. The
// slope (a central difference over 1e-5 standard deviations) is good to a few 1e-9, limited by
// the rounding of Boost's distribution function; Boost's density is far outside that near
// x = 0 when δ is large against √ν (there it is even in x, which the distribution is not, and
// off by up to 1e-6), and there the slope is the reference instead.
long double Reference_density(const boost::math::non_central_t_distribution<long double>& d,
                              long double x, long double scale, int& replaced) {
    const long double pdf = boost::math::pdf(d, x);
    const long double h = 1e-5L * scale;
    const long double slope = (boost::math::cdf(d, x + h) - boost::math::cdf(d, x - h)) / (2 * h);
    if (std::fabs(pdf - slope) <= 1e-8L) return pdf;
    ++replaced;
    return slope;
}

TEST(NonCentralTCrossCheck, AgreesWithBoostOnTheGrid) {
    double worst_cdf = 0.0;
    double worst_density = 0.0;
    int points = 0;
    int replaced = 0;
    for (const long double nu : {5.0L, 10.0L, 30.0L, 98.0L}) {
        for (const long double delta : {-250.0L, -100.0L, -25.0L, -5.0L, -1.0L, -0.1L, 0.1L, 1.0L,
                                        2.5L, 5.0L, 10.0L, 25.0L, 100.0L, 250.0L}) {
            const tNon_central_t_distribution t(nu, delta);
            const boost::math::non_central_t_distribution<long double> reference(nu, delta);
            const long double mean = t.Mean();
            const long double sd = t.Standard_deviation();
            for (int i = -16; i <= 16; ++i) {
                const long double x = mean + sd * i / 4;
                const double cdf_error =
                    std::fabs(static_cast<double>(t.Cdf(x) - boost::math::cdf(reference, x)));
                const double density_error = std::fabs(static_cast<double>(
                    t.Density(x) - Reference_density(reference, x, sd, replaced)));
                EXPECT_LE(cdf_error, Tolerance)
                    << "Cdf nu=" << static_cast<double>(nu)
                    << " delta=" << static_cast<double>(delta) << " x=" << static_cast<double>(x);
                EXPECT_LE(density_error, Tolerance)
                    << "Density nu=" << static_cast<double>(nu)
                    << " delta=" << static_cast<double>(delta) << " x=" << static_cast<double>(x);
                worst_cdf = std::max(worst_cdf, cdf_error);
                worst_density = std::max(worst_density, density_error);
                ++points;
            }
        }
    }
    // Boost's density fails only at a handful of points next to x = 0.
    EXPECT_LE(replaced, 4);
    RecordProperty("points", points);
    RecordProperty("boost_densities_replaced", replaced);
    std::printf(
        "cross-check: %d points, worst |Cdf difference| %.2e, worst |Density difference| "
        "%.2e, %d Boost densities replaced by the slope of its Cdf\n",
        points, worst_cdf, worst_density, replaced);
}

}  // namespace
}  // namespace norav::tests
