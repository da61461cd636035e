#include "numeric/metrics_papers.hpp"

#include <cmath>

#include "numeric/arithmetic_error.hpp"
#include "numeric/extended.hpp"
#include "numeric/warning_sink.hpp"

namespace norav {

namespace {
// Constants carried as extended values with exactly these digits; the results depend on them.
constexpr Extended DensityFactor = 0.39894228_x;
constexpr Extended SeriesFactor = 0.636619772_x;
constexpr Extended RelativeTolerance = 1e-6_x;
constexpr std::int32_t MostStages = 20;
constexpr Extended Sentinel = -1e30_x;

constexpr Extended P0 = -0.322232431088_x;
constexpr Extended P1 = -1.0_x;
constexpr Extended P2 = -0.342242088547_x;
constexpr Extended P3 = -0.0204231210245_x;
constexpr Extended P4 = -0.0000453642210148_x;
constexpr Extended Q0 = 0.099348462606_x;
constexpr Extended Q1 = 0.588581570495_x;
constexpr Extended Q2 = 0.531103462366_x;
constexpr Extended Q3 = 0.10353775285_x;
constexpr Extended Q4 = 0.0038560700634_x;

// The share of the tolerance within which the stage after a stop must agree with it.
constexpr Extended ConfirmationShare = 0.25_x;

// The stopping test of Simpson's rule: the new estimate within the relative tolerance (or the
// given share of it) of the last.
bool Within_tolerance(Extended s, Extended sPrev, Extended share = 1.0_x) {
    return std::fabs(s - sPrev) < share * RelativeTolerance * std::fabs(sPrev);
}
}  // namespace

double Student_t_cdf(std::int32_t df, double t) {
    // Each assignment to a double rounds the extended intermediate, as the series expects.
    const double theta = static_cast<double>(
        std::atan(static_cast<Extended>(t) / std::sqrt(static_cast<Extended>(df))));
    const double s = static_cast<double>(std::sin(static_cast<Extended>(theta)));
    const double c = static_cast<double>(std::cos(static_cast<Extended>(theta)));
    double a = 0.0;
    if (df > 1) {
        std::int32_t i;
        double term;
        if (df % 2 != 0) {
            i = 3;
            term = c;
        } else {
            i = 2;
            term = 1.0;
        }
        a = term;
        while (i < df) {
            term = static_cast<double>(static_cast<Extended>(term) * c * c * (i - 1) / i);
            a = static_cast<double>(static_cast<Extended>(a) + term);
            i += 2;
        }
        a = static_cast<double>(static_cast<Extended>(s) * a);
    }
    if (df % 2 != 0) {
        a = static_cast<double>((static_cast<Extended>(a) + theta) * SeriesFactor);
    }
    return static_cast<double>((1.0_x + a) * 0.5_x);
}

double Normal_density(double x) {
    const Extended lx = x;
    return static_cast<double>(DensityFactor * std::exp(-0.5_x * lx * lx));
}

double Trapezoid_stage(TrapezoidState& state, std::int32_t n, double a, double b) {
    const Extended la = a;
    const Extended lb = b;
    if (n == 1) {
        state.Stage_estimate = static_cast<double>(
            0.5_x * (lb - la) * (static_cast<Extended>(Normal_density(a)) + Normal_density(b)));
        state.Stage_point_count = 1;
        return state.Stage_estimate;
    }
    const std::int32_t m = state.Stage_point_count;
    const Extended h = (lb - la) / m;
    // The abscissae come by repeated addition, each rounded to double as it is stored.
    double x = static_cast<double>(la + 0.5_x * h);
    double sum = 0.0;
    for (std::int32_t k = 0; k < m; ++k) {
        sum = static_cast<double>(static_cast<Extended>(sum) + Normal_density(x));
        x = static_cast<double>(x + h);
    }
    state.Stage_estimate = static_cast<double>(
        0.5_x * (static_cast<Extended>(state.Stage_estimate) + (lb - la) * sum / m));
    state.Stage_point_count = 2 * m;
    return state.Stage_estimate;
}

double Simpson_normal_integral(double a, double b) {
    TrapezoidState state;
    Extended sPrev = Sentinel;
    Extended s = 1.0_x;
    Extended t = Sentinel;
    std::int32_t j = 1;
    // The test follows stages 1 to 19, never the twentieth; the sentinel keeps the first two
    // estimates (the first is about 3.3e29) from passing it.
    while (j <= MostStages) {
        sPrev = s;
        const Extended tPrev = t;
        t = Trapezoid_stage(state, j, a, b);
        s = (4.0_x * t - tPrev) / 3.0_x;
        ++j;
        if (j > MostStages || !Within_tolerance(s, sPrev)) continue;
        // Two coarse estimates can agree by chance far from the integral (for a few arguments
        // the stop came off by 5e-2), or agree while the rule is still far from its asymptotic
        // rate. Once it converges, each stage's change is about a sixteenth of the last, so
        // the next stage must change the estimate by under a quarter of the tolerance for the
        // stop to stand; it then returns the estimate it stopped at, so honest stops keep
        // their digits.
        const Extended tNext = Trapezoid_stage(state, j, a, b);
        const Extended sNext = (4.0_x * tNext - t) / 3.0_x;
        ++j;
        if (Within_tolerance(sNext, s, ConfirmationShare)) return static_cast<double>(s);
        t = tNext;
        s = sNext;
    }
    Show_warning("Too many steps");
    return static_cast<double>(s);
}

double Normal_cdf(double x) {
    return static_cast<double>(static_cast<Extended>(Simpson_normal_integral(0.0, x)) + 0.5_x);
}

double Inverse_normal(double p) {
    if (!(p >= 0.0 && p <= 1.0)) {
        throw ArithmeticError("Invalid floating point operation");
    }
    double q = p;
    if (q > 0.5) q = 1.0 - q;
    const Extended qq = static_cast<Extended>(q) * q;
    if (qq == 0.0_x) throw ArithmeticError("Division by zero");
    const double y = static_cast<double>(std::sqrt(std::log(1.0_x / qq)));
    const Extended ly = y;
    const Extended num = (((P4 * ly + P3) * ly + P2) * ly + P1) * ly + P0;
    const Extended den = (((Q4 * ly + Q3) * ly + Q2) * ly + Q1) * ly + Q0;
    const double z = static_cast<double>(ly + num / den);
    return p >= 0.5 ? z : -z;
}

}  // namespace norav
