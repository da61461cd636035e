#include "scoring/change_statistics.hpp"

#include <cmath>

#include "distrib/t_distribution.hpp"
#include "numeric/metrics_papers.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {

// The series of Student_t_cdf reaches exactly 0 or 1 (or a rounding residue beyond them) for
// |t| above about 9 on 98 degrees of freedom, where the normal quantile has no finite value.
// There the probability comes from the incomplete-beta tail of the library's Student t, and
// the normal deviate from the smaller tail, which stays finite and accurate.
void Extreme_probability(TChangeResult& r, int df) {
    tT_distribution t(static_cast<long double>(df));
    const long double small_tail = t.Cdf(-std::fabs(static_cast<long double>(r.TStat)));
    if (r.TStat > 0) {
        r.Probability = static_cast<double>(1.0L - small_tail);
        r.ZScore = -Inverse_normal(static_cast<double>(small_tail));
    } else {
        r.Probability = static_cast<double>(small_tail);
        r.ZScore = Inverse_normal(static_cast<double>(small_tail));
    }
}

}  // namespace

TChangeResult Change_point_estimates(int k, double x, double y) {
    const TMeasure& m = Measure(k);
    const int n = NormSampleSize;
    TChangeResult r;
    r.TestX = x;
    r.RetestY = y;
    r.Predicted = static_cast<double>(static_cast<long double>(m.Slope) * x + m.Intercept);
    const long double dx = static_cast<long double>(x) - m.TestMean;
    const long double q =
        dx * dx / (static_cast<long double>(m.TestSD) * m.TestSD * static_cast<long double>(n - 1));
    const long double inv_n = 1.0L / static_cast<long double>(n);
    r.PredictionSE =
        static_cast<double>(static_cast<long double>(m.ResidualSD) * std::sqrt(1.0L + inv_n + q));
    const long double discrepancy = static_cast<long double>(y) - r.Predicted;
    r.TStat = static_cast<double>(discrepancy / r.PredictionSE);

    const int df = n - 2;
    r.Probability = Student_t_cdf(df, r.TStat);
    if (r.Probability > 0.0 && r.Probability < 1.0) {
        r.ZScore = Inverse_normal(r.Probability);
    } else {
        Extreme_probability(r, df);
    }
    r.PercentLower = static_cast<double>(100.0L * r.Probability);
    r.Tscore = static_cast<double>(10.0L * r.ZScore + 50.0L);

    r.StdDiscrepancy = discrepancy / m.ResidualSD;
    r.LeverageTerm = q + inv_n;
    r.NoncentralStat = r.StdDiscrepancy / std::sqrt(r.LeverageTerm);
    return r;
}

}  // namespace norav
