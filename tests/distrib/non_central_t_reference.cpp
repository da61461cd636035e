/*
 * Computes the non-central t distribution function and density term by term, keeping nothing
 * between calls, as the plain values that the cached evaluation must match bit for bit. Both
 * functions start at the index nearest δ²/2, where the Poisson weights peak, sweep down to k_lo,
 * go back to the saved start values and sweep up until a stopping rule holds. The order of
 * operations matters, since regrouping a product or sum can change the last bit and break the
 * exact comparison.
 */
#include "non_central_t_reference.hpp"

#include <cmath>
#include <cstdint>

#include "distrib/argument_checks.hpp"
#include "distrib/beta_functions.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/t_distribution.hpp"
#include "numeric/power.hpp"

namespace norav::tests {

namespace {
struct Range {
    long double lambda;
    std::int64_t k_lo;
    std::int64_t k;
};

Range Index_range(long double d) {
    Range r{};
    r.lambda = d * d / 2.0L;
    // Weights more than eight standard deviations √λ below the mean λ are left out. δ = 25 gives λ
    // = 312.5, k_lo = 171 and, with ties rounded to even, k = 312.
    r.k_lo = Floor_int(r.lambda - 8.0L * std::sqrt(r.lambda));
    if (r.k_lo < 0) r.k_lo = 0;
    r.k = static_cast<std::int64_t>(std::nearbyint(r.lambda));
    if (r.k < r.k_lo) r.k = r.k_lo;
    return r;
}
}  // namespace

long double Reference_noncentral_cdf(long double nu, long double delta, long double x) {
    // Has to come before the series, which takes ln λ and divides by λ.
    if (Nearly_equal(delta, 0.0L)) return tT_distribution(nu).Cdf(x);
    if (!(x >= -2147483647.0L && x <= 2147483647.0L)) return x < 0 ? 0.0L : 1.0L;
    long double d = delta;
    // Uses F(x; δ) = 1 - F(-x; -δ), completed at the end, so that d is positive from here on.
    if (delta < 0) {
        x = -x;
        d = -delta;
    }
    const Range r = Index_range(d);
    const long double lambda = r.lambda;
    const std::int64_t k = r.k;
    const long double kl = static_cast<long double>(k);
    const long double b = nu / 2.0L;
    // Half the Poisson weight at k, formed through logarithms because λᵏ and k! would overflow for
    // large k.
    long double p = 0.5L * std::exp(kl * std::log(lambda) - lambda - Ln_gamma(kl + 1.0L));
    const long double s = x >= 0 ? 1.0L : -1.0L;
    long double q =
        std::exp(kl * std::log(lambda) - lambda - std::log(2.0L) / 2.0L - Ln_gamma(kl + 1.5L)) *
        (d * 0.5L);
    const long double y = x * x / (x * x + nu);
    long double bp = Incomplete_beta(y, kl + 0.5L, b);
    long double bq = Incomplete_beta(y, kl + 1.0L, b);
    // gp and gq are the differences I_y(a, b) - I_y(a + 1, b) at a = k + 1/2 and a = k + 1, so the
    // sweeps need no further incomplete beta calls.
    long double gp = std::exp(Ln_gamma(kl + 0.5L + b) - Ln_gamma(kl + 1.5L) - Ln_gamma(b)) *
                     Real_power(y, kl + 0.5L) * Real_power(1.0L - y, b);
    long double gq = std::exp(Ln_gamma(kl + 1.0L + b) - Ln_gamma(kl + 2.0L) - Ln_gamma(b)) *
                     Real_power(y, kl + 1.0L) * Real_power(1.0L - y, b);
    const long double p0 = p, q0 = q, bp0 = bp, bq0 = bq, gp0 = gp, gq0 = gq;
    long double rem = 0.5L - p;
    // The first part is the normal tail Φ(-d), which is the whole value at x = 0, where the beta
    // terms vanish; d = 2 gives 0.02275.
    long double sum = (1.0L - Incomplete_gamma(d * d / 2.0L, 0.5L)) * 0.5L + s * p * bp + q * bq;
    for (std::int64_t j = k - 1; j >= r.k_lo; --j) {
        const long double jl = static_cast<long double>(j);
        p = p * (jl + 1.0L) / lambda;
        q = q * (jl + 1.5L) / lambda;
        rem = rem - p;
        if (y > 0) {
            // Going down, the difference is first moved to index j and then added; going up, it is
            // subtracted before it moves on.
            gp = gp * (jl + 1.5L) / (jl + 0.5L + b) / y;
            gq = gq * (jl + 2.0L) / (jl + 1.0L + b) / y;
        }
        bp = bp + gp;
        bq = bq + gq;
        sum = s * p * bp + sum + q * bq;
    }
    // rem is not restored, because the weights used on the way down must stay deducted from it.
    p = p0, q = q0, bp = bp0, bq = bq0, gp = gp0, gq = gq0;
    for (std::int64_t j = k + 1;; ++j) {
        const long double jl = static_cast<long double>(j);
        p = p * lambda / jl;
        q = q * lambda / (jl + 0.5L);
        rem = rem - p;
        bp = bp - gp;
        bq = bq - gq;
        sum = s * p * bp + sum + q * bq;
        gp = gp * y * (jl - 0.5L + b) / (jl + 0.5L);
        gq = gq * y * (jl + b) / (jl + 1.0L);
        // bp - gp is the beta value at j + 1, the largest still to come, so the product bounds the
        // p terms left out.
        if (rem * (bp - gp) < 2.5e-12L) break;
        if (p == 0 && q == 0) break;  // later terms are exact zeros
    }
    if (delta < 0) sum = 1.0L - sum;
    return sum;
}

long double Reference_noncentral_density(long double nu, long double delta, long double x) {
    if (Nearly_equal(0.0L, delta)) return tT_distribution(nu).Density(x);
    if (!(x >= -2147483647.0L && x <= 2147483647.0L)) return 0.0L;
    long double d = delta;
    if (delta < 0) {
        x = -x;
        d = -delta;
    }
    Range r = Index_range(d);
    // At x = 0 only the term of index 0 differs from zero, and starting there leaves the downward
    // loop empty.
    if (x == 0) r.k = 0;
    const long double lambda = r.lambda;
    const std::int64_t k = r.k;
    const long double kl = static_cast<long double>(k);
    const long double b = nu / 2.0L;
    const long double y = x * x / (x * x + nu);
    // The weights are twice those of the distribution function, which takes up the 2 in dy/dx =
    // 2xν / (x² + ν)².
    long double p = std::exp(kl * std::log(lambda) - lambda - Ln_gamma(kl + 1.0L));
    const long double s = x >= 0 ? 1.0L : -1.0L;
    long double q =
        d * std::exp(kl * std::log(lambda) - lambda - std::log(2.0L) / 2.0L - Ln_gamma(kl + 1.5L));
    long double dp;
    long double dq;
    if (x == 0) {
        dp = std::exp(Ln_gamma(b + 0.5L) - Ln_gamma(0.5L) - Ln_gamma(b) - std::log(nu) / 2.0L);
        dq = 0.0L;
    } else {
        dp = std::exp(Ln_gamma(kl + 0.5L + b) - Ln_gamma(kl + 0.5L) - Ln_gamma(b)) *
             Real_power(y, kl - 0.5L) * Real_power(1.0L - y, b - 1.0L) * nu /
             ((x * x + nu) * (x * x + nu)) * x;
        dq = std::exp(Ln_gamma(kl + 1.0L + b) - Ln_gamma(kl + 1.0L) - Ln_gamma(b)) *
             Real_power(y, kl) * Real_power(1.0L - y, b - 1.0L) * nu /
             ((x * x + nu) * (x * x + nu)) * x;
    }
    long double sum = s * p * dp + q * dq;
    const long double p0 = p, q0 = q, dp0 = dp, dq0 = dq;
    for (std::int64_t j = k - 1; j >= r.k_lo; --j) {
        const long double jl = static_cast<long double>(j);
        p = p * (jl + 1.0L) / lambda;
        q = q * (jl + 1.5L) / lambda;
        if (x != 0) {
            dp = dp * (x * x + nu) / (x * x) * (jl + 0.5L) / (jl + 0.5L + b);
            dq = dq * (x * x + nu) / (x * x) * (jl + 1.0L) / (jl + 1.0L + b);
        }
        sum = s * p * dp + sum + q * dq;
    }
    p = p0, q = q0, dp = dp0, dq = dq0;
    for (std::int64_t j = k + 1;; ++j) {
        const long double jl = static_cast<long double>(j);
        p = p * lambda / jl;
        q = q * lambda / (jl + 0.5L);
        dp = x * x * dp / (x * x + nu) * (jl - 0.5L + b) / (jl - 0.5L);
        dq = x * x * dq / (x * x + nu) * (jl + b) / jl;
        sum = s * p * dp + sum + q * dq;
        // Only the latest q term is tested, not the remainder; at x = 0 it is 0 and the loop ends
        // after one pass.
        if (std::fabs(q * dq) < 5e-12L) break;
    }
    return sum;
}

}  // namespace norav::tests
