#include "scoring/change_statistics.hpp"

#include <algorithm>
#include <cmath>

#include "distrib/t_distribution.hpp"
#include "numeric/extended.hpp"
#include "numeric/metrics_papers.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {

// Below this smaller tail the probability and the normal deviate come from the incomplete-beta
// tail of the library's Student t instead of the series of Student_t_cdf. The series loses a few
// units of 1e-16 absolutely (8e-16 at worst over every half-point entry of every measure), so at
// a tail of 1e-8 its relative error is at most about 1e-7: the deviate then moves by less than
// 2e-8 and the T score by less than 2e-7, the size of Inverse_normal's own error, and no printed
// digit depends on which tail is used (none differs over that grid between 1e-10 and 1e-8).
// Beyond |t| of about 10 on 98 degrees of freedom the series holds only rounding residue (5.6e-17
// at t = -20.35, where the tail is near 1e-37), which would put the T score near -33 or 131
// whatever the statistic. The percentage is 0.00 or 100.00 on both sides of the bound.
constexpr double SeriesTailFloor = 1e-8;

// The smaller tail from the incomplete beta function, accurate far beyond the series' reach; the
// deviate is taken from it and given the statistic's sign, so it stays finite.
void Extreme_probability(TChangeResult& r, int df) {
    tT_distribution t(static_cast<Extended>(df));
    const Extended smallTail = t.Cdf(-std::fabs(static_cast<Extended>(r.TStat)));
    if (r.TStat > 0) {
        r.Probability = static_cast<double>(1.0_x - smallTail);
        r.ZScore = -Inverse_normal(static_cast<double>(smallTail));
    } else {
        r.Probability = static_cast<double>(smallTail);
        r.ZScore = Inverse_normal(static_cast<double>(smallTail));
    }
}

}  // namespace

TChangeResult Change_point_estimates(int k, double x, double y) {
    const TMeasure& m = Measure(k);
    const int n = NormSampleSize;
    TChangeResult r;
    r.TestX = x;
    r.RetestY = y;
    r.Predicted = static_cast<double>(static_cast<Extended>(m.Slope) * x + m.Intercept);
    const Extended dx = static_cast<Extended>(x) - m.TestMean;
    const Extended q =
        dx * dx / (static_cast<Extended>(m.TestSD) * m.TestSD * static_cast<Extended>(n - 1));
    const Extended invN = 1.0_x / static_cast<Extended>(n);
    r.PredictionSE =
        static_cast<double>(static_cast<Extended>(m.ResidualSD) * std::sqrt(1.0_x + invN + q));
    const Extended discrepancy = static_cast<Extended>(y) - r.Predicted;
    r.TStat = static_cast<double>(discrepancy / r.PredictionSE);

    const int df = n - 2;
    r.Probability = Student_t_cdf(df, r.TStat);
    // Also true for a residue at or beyond 0 or 1, where the series has lost the tail entirely.
    if (std::min(r.Probability, 1.0 - r.Probability) >= SeriesTailFloor) {
        r.ZScore = Inverse_normal(r.Probability);
    } else {
        Extreme_probability(r, df);
    }
    r.PercentLower = static_cast<double>(100.0_x * r.Probability);
    r.Tscore = static_cast<double>(10.0_x * r.ZScore + 50.0_x);

    r.StdDiscrepancy = discrepancy / m.ResidualSD;
    r.LeverageTerm = q + invN;
    r.NoncentralStat = r.StdDiscrepancy / std::sqrt(r.LeverageTerm);
    return r;
}

}  // namespace norav
