#include "distrib/non_central_t_series.hpp"

#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/power.hpp"

namespace norav::detail {

namespace {
constexpr long double CdfTolerance = 2.5e-12L;  // on half the bound of the omitted P-terms
constexpr long double DensityTolerance = 5e-12L;

// Once per forward term: the comparison first, the raising call only when it fails.
inline void Count_forward_term(std::int64_t forward_terms) {
    if (forward_terms > tNon_central_t_series::MostForwardTerms) {
        Check_argument(true, NoncentralSeriesLimitMessage);
    }
}
}  // namespace

void tNon_central_t_series::Reset(long double nu, long double d) {
    nu_ = nu;
    d_ = d;
    startValid_ = false;
    cdfValid_ = false;
    densityValid_ = false;
    cdf_backward_.Clear();
    cdf_forward_.Clear();
    density_backward_.Clear();
    density_forward_.Clear();
}

const tNon_central_t_series::tStart& tNon_central_t_series::Start() const {
    if (startValid_) return start_;
    tStart s;
    s.Lambda = d_ * d_ / 2.0L;
    const std::int32_t lowest = Floor_int(s.Lambda - 8.0L * Checked_sqrt(s.Lambda));
    s.K_lo = lowest < 0 ? 0 : lowest;
    // Nearest whole number, halves to the even one (the default rounding mode).
    s.K = static_cast<std::int64_t>(std::nearbyint(s.Lambda));
    if (s.K < s.K_lo) s.K = s.K_lo;
    s.B = nu_ / 2.0L;
    const long double k = static_cast<long double>(s.K);
    const long double lnLambda = Checked_ln(s.Lambda);
    s.Ln_gamma_k_1 = Ln_gamma(k + 1.0L);
    s.Weight_exponent_p = k * lnLambda - s.Lambda - s.Ln_gamma_k_1;
    s.Ln_gamma_k_3_halves = Ln_gamma(k + 1.5L);
    s.Weight_exponent_q = k * lnLambda - s.Lambda - std::log(2.0L) / 2.0L - s.Ln_gamma_k_3_halves;
    s.Ln_gamma_b = Ln_gamma(s.B);
    s.Ln_gamma_k_half = Ln_gamma(k + 0.5L);
    s.Ln_gamma_k_2 = Ln_gamma(k + 2.0L);
    s.Ln_gamma_k_half_b = Ln_gamma(k + 0.5L + s.B);
    s.Ln_gamma_k_1_b = Ln_gamma(k + 1.0L + s.B);
    start_ = s;
    startValid_ = true;
    return start_;
}

const tNon_central_t_series::tCdf_constants& tNon_central_t_series::Cdf_constants() const {
    if (cdfValid_) return cdf_;
    const tStart& s = Start();
    tCdf_constants c;
    c.Start.P = 0.5L * Checked_exp(s.Weight_exponent_p);
    c.Start.Q = Checked_exp(s.Weight_exponent_q) * (d_ * 0.5L);
    c.Start.Rem = 0.5L - c.Start.P;
    c.Beta_p = {s.Ln_gamma_k_half_b, s.Ln_gamma_k_half, s.Ln_gamma_b};
    c.Beta_q = {s.Ln_gamma_k_1_b, s.Ln_gamma_k_1, s.Ln_gamma_b};
    c.Gp_factor = Checked_exp(s.Ln_gamma_k_half_b - s.Ln_gamma_k_3_halves - s.Ln_gamma_b);
    c.Gq_factor = Checked_exp(s.Ln_gamma_k_1_b - s.Ln_gamma_k_2 - s.Ln_gamma_b);
    // Φ(-d); d²/2 is λ.
    c.Normal_tail = (1.0L - Incomplete_gamma(s.Lambda, 0.5L)) * 0.5L;
    cdf_ = c;
    cdfValid_ = true;
    return cdf_;
}

const tNon_central_t_series::tDensity_constants& tNon_central_t_series::Density_constants() const {
    if (densityValid_) return density_;
    const tStart& s = Start();
    tDensity_constants c;
    c.Start.P = Checked_exp(s.Weight_exponent_p);
    c.Start.Q = d_ * Checked_exp(s.Weight_exponent_q);
    c.Start.Rem = 0.0L;
    c.Dp_factor = Checked_exp(s.Ln_gamma_k_half_b - s.Ln_gamma_k_half - s.Ln_gamma_b);
    c.Dq_factor = Checked_exp(s.Ln_gamma_k_1_b - s.Ln_gamma_k_1 - s.Ln_gamma_b);
    density_ = c;
    densityValid_ = true;
    return density_;
}

long double tNon_central_t_series::Cdf_sum(long double x) const {
    const tStart& st = Start();
    const tCdf_constants& c = Cdf_constants();
    const long double lambda = st.Lambda;
    const long double b = st.B;
    const long double k = static_cast<long double>(st.K);
    const long double s = x >= 0.0L ? 1.0L : -1.0L;
    const long double x2 = x * x;
    const long double y = x2 / (x2 + nu_);

    long double bp = Incomplete_beta(y, k + 0.5L, b, c.Beta_p);
    long double bq = Incomplete_beta(y, k + 1.0L, b, c.Beta_q);
    const long double tailPower = Real_power(1.0L - y, b);
    long double gp = c.Gp_factor * Real_power(y, k + 0.5L) * tailPower;
    long double gq = c.Gq_factor * Real_power(y, k + 1.0L) * tailPower;
    const long double bpStart = bp;
    const long double bqStart = bq;
    const long double gpStart = gp;
    const long double gqStart = gq;
    long double sum = c.Normal_tail + s * c.Start.P * bp + c.Start.Q * bq;
    std::int64_t terms = 1;

    tWeights w = c.Start;
    std::size_t step = 0;
    for (std::int64_t j = st.K - 1; j >= st.K_lo; --j) {
        const long double jl = static_cast<long double>(j);
        w = cdf_backward_.Next(++step, w, [&](const tWeights& v) {
            const long double p = v.P * (jl + 1.0L) / lambda;
            return tWeights{p, v.Q * (jl + 1.5L) / lambda, v.Rem - p};
        });
        if (y > 0.0L) {
            gp = gp * (jl + 1.5L) / (jl + 0.5L + b) / y;
            gq = gq * (jl + 2.0L) / (jl + 1.0L + b) / y;
        }
        bp = bp + gp;
        bq = bq + gq;
        sum = s * w.P * bp + sum + w.Q * bq;
        ++terms;
    }
    Checked(sum);

    // Forward from the start index again; the mass still to be summed carries on.
    w = tWeights{c.Start.P, c.Start.Q, w.Rem};
    bp = bpStart;
    bq = bqStart;
    gp = gpStart;
    gq = gqStart;
    for (std::int64_t j = st.K + 1;; ++j) {
        const std::int64_t forward = j - st.K;
        Count_forward_term(forward);
        const long double jl = static_cast<long double>(j);
        w = cdf_forward_.Next(static_cast<std::size_t>(forward), w, [&](const tWeights& v) {
            const long double p = v.P * lambda / jl;
            return tWeights{p, v.Q * lambda / (jl + 0.5L), v.Rem - p};
        });
        bp = bp - gp;
        bq = bq - gq;
        sum = s * w.P * bp + sum + w.Q * bq;
        gp = gp * y * (jl - 0.5L + b) / (jl + 0.5L);
        gq = gq * y * (jl + b) / (jl + 1.0L);
        ++terms;
        if (w.Rem * (bp - gp) < CdfTolerance) break;
        // Once both weights have underflowed every later term adds exactly zero, so the sum
        // is final even where rounding keeps Rem above the tolerance.
        if (w.P == 0.0L && w.Q == 0.0L) break;
        Checked(sum);
    }
    lastTermCount_ = terms;
    return Checked(sum);
}

long double tNon_central_t_series::Density_at_zero() const {
    // Only the first term is non-zero at x = 0 (start index 0, y = 0): the weight e^(-λ) times
    // the central t density at 0. The forward pass adds exact zeros and stops after one term.
    const long double lambda = d_ * d_ / 2.0L;
    const long double b = nu_ / 2.0L;
    const long double p = Checked_exp(0.0L * Checked_ln(lambda) - lambda - Ln_gamma(1.0L));
    const long double dp =
        Checked_exp(Ln_gamma(b + 0.5L) - Ln_gamma(0.5L) - Ln_gamma(b) - Checked_ln(nu_) / 2.0L);
    lastTermCount_ = 2;
    return Checked(p * dp);
}

long double tNon_central_t_series::Density_sum(long double x) const {
    if (x == 0.0L) {
        Start();  // the index range is computed (and may fail) as for any other x
        return Density_at_zero();
    }
    const tStart& st = Start();
    const tDensity_constants& c = Density_constants();
    const long double lambda = st.Lambda;
    const long double b = st.B;
    const long double k = static_cast<long double>(st.K);
    const long double s = x >= 0.0L ? 1.0L : -1.0L;
    const long double x2 = x * x;
    const long double x2_nu = x2 + nu_;
    const long double y = x2 / x2_nu;
    if (1.0L - y == 0.0L && b < 1.0L) {
        lastTermCount_ = 0;
        return 0.0L;
    }
    const long double square = x2_nu * x2_nu;
    const long double tailPower = Real_power(1.0L - y, b - 1.0L);
    long double dp = c.Dp_factor * Real_power(y, k - 0.5L) * tailPower * nu_ / square * x;
    long double dq = c.Dq_factor * Real_power(y, k) * tailPower * nu_ / square * x;
    const long double dpStart = dp;
    const long double dqStart = dq;
    long double sum = s * c.Start.P * dp + c.Start.Q * dq;
    std::int64_t terms = 1;

    tWeights w = c.Start;
    std::size_t step = 0;
    for (std::int64_t j = st.K - 1; j >= st.K_lo; --j) {
        const long double jl = static_cast<long double>(j);
        w = density_backward_.Next(++step, w, [&](const tWeights& v) {
            return tWeights{v.P * (jl + 1.0L) / lambda, v.Q * (jl + 1.5L) / lambda, 0.0L};
        });
        dp = dp * x2_nu / x2 * (jl + 0.5L) / (jl + 0.5L + b);
        dq = dq * x2_nu / x2 * (jl + 1.0L) / (jl + 1.0L + b);
        sum = s * w.P * dp + sum + w.Q * dq;
        ++terms;
    }
    Checked(sum);

    w = c.Start;
    dp = dpStart;
    dq = dqStart;
    for (std::int64_t j = st.K + 1;; ++j) {
        const std::int64_t forward = j - st.K;
        Count_forward_term(forward);
        const long double jl = static_cast<long double>(j);
        w = density_forward_.Next(static_cast<std::size_t>(forward), w, [&](const tWeights& v) {
            return tWeights{v.P * lambda / jl, v.Q * lambda / (jl + 0.5L), 0.0L};
        });
        dp = x2 * dp / x2_nu * (jl - 0.5L + b) / (jl - 0.5L);
        dq = x2 * dq / x2_nu * (jl + b) / jl;
        sum = s * w.P * dp + sum + w.Q * dq;
        ++terms;
        if (std::fabs(w.Q * dq) < DensityTolerance) break;
        Checked(sum);
    }
    lastTermCount_ = terms;
    return Checked(sum);
}

}  // namespace norav::detail
