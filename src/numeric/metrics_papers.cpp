#include "numeric/metrics_papers.hpp"

#include <cmath>

#include "numeric/arithmetic_error.hpp"
#include "numeric/warning_sink.hpp"

namespace norav {

namespace {
// Constants carried as extended values with exactly these digits; the results depend on them.
constexpr long double DensityFactor = 0.39894228L;
constexpr long double SeriesFactor = 0.636619772L;
constexpr long double RelativeTolerance = 1e-6L;
constexpr std::int32_t MostStages = 20;
constexpr long double Sentinel = -1e30L;

constexpr long double P0 = -0.322232431088L;
constexpr long double P1 = -1.0L;
constexpr long double P2 = -0.342242088547L;
constexpr long double P3 = -0.0204231210245L;
constexpr long double P4 = -0.0000453642210148L;
constexpr long double Q0 = 0.099348462606L;
constexpr long double Q1 = 0.588581570495L;
constexpr long double Q2 = 0.531103462366L;
constexpr long double Q3 = 0.10353775285L;
constexpr long double Q4 = 0.0038560700634L;
}  // namespace

double Student_t_cdf(std::int32_t df, double t) {
    // Each assignment to a double rounds the extended intermediate, as the series expects.
    const double theta = static_cast<double>(
        std::atan(static_cast<long double>(t) / std::sqrt(static_cast<long double>(df))));
    const double s = static_cast<double>(std::sin(static_cast<long double>(theta)));
    const double c = static_cast<double>(std::cos(static_cast<long double>(theta)));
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
            term = static_cast<double>(static_cast<long double>(term) * c * c * (i - 1) / i);
            a = static_cast<double>(static_cast<long double>(a) + term);
            i += 2;
        }
        a = static_cast<double>(static_cast<long double>(s) * a);
    }
    if (df % 2 != 0) {
        a = static_cast<double>((static_cast<long double>(a) + theta) * SeriesFactor);
    }
    return static_cast<double>((1.0L + a) * 0.5L);
}

double Normal_density(double x) {
    const long double lx = x;
    return static_cast<double>(DensityFactor * std::exp(-0.5L * lx * lx));
}

double Trapezoid_stage(TrapezoidState& state, std::int32_t n, double a, double b) {
    const long double la = a;
    const long double lb = b;
    if (n == 1) {
        state.Stage_estimate = static_cast<double>(
            0.5L * (lb - la) * (static_cast<long double>(Normal_density(a)) + Normal_density(b)));
        state.Stage_point_count = 1;
        return state.Stage_estimate;
    }
    const std::int32_t m = state.Stage_point_count;
    const long double h = (lb - la) / m;
    // The abscissae come by repeated addition, each rounded to double as it is stored.
    double x = static_cast<double>(la + 0.5L * h);
    double sum = 0.0;
    for (std::int32_t k = 0; k < m; ++k) {
        sum = static_cast<double>(static_cast<long double>(sum) + Normal_density(x));
        x = static_cast<double>(x + h);
    }
    state.Stage_estimate = static_cast<double>(
        0.5L * (static_cast<long double>(state.Stage_estimate) + (lb - la) * sum / m));
    state.Stage_point_count = 2 * m;
    return state.Stage_estimate;
}

double Simpson_normal_integral(double a, double b) {
    TrapezoidState state;
    long double sPrev = Sentinel;
    long double s = 1.0L;
    long double t = Sentinel;
    std::int32_t j = 1;
    while (j <= MostStages && std::fabs(s - sPrev) >= RelativeTolerance * std::fabs(sPrev)) {
        sPrev = s;
        const long double tPrev = t;
        t = Trapezoid_stage(state, j, a, b);
        s = (4.0L * t - tPrev) / 3.0L;
        ++j;
    }
    if (j > MostStages) Show_warning("Too many steps");
    return static_cast<double>(s);
}

double Normal_cdf(double x) {
    return static_cast<double>(static_cast<long double>(Simpson_normal_integral(0.0, x)) + 0.5L);
}

double Inverse_normal(double p) {
    if (!(p >= 0.0 && p <= 1.0)) {
        throw ArithmeticError("Invalid floating point operation");
    }
    double q = p;
    if (q > 0.5) q = 1.0 - q;
    const long double qq = static_cast<long double>(q) * q;
    if (qq == 0.0L) throw ArithmeticError("Division by zero");
    const double y = static_cast<double>(std::sqrt(std::log(1.0L / qq)));
    const long double ly = y;
    const long double num = (((P4 * ly + P3) * ly + P2) * ly + P1) * ly + P0;
    const long double den = (((Q4 * ly + Q3) * ly + Q2) * ly + Q1) * ly + Q0;
    const double z = static_cast<double>(ly + num / den);
    return p >= 0.5 ? z : -z;
}

}  // namespace norav
