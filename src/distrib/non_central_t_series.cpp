/*
 * Sums the distribution function and density of a non-central t as a series of weights times
 * incomplete beta values or their derivatives. Summation begins at the index nearest λ = d²/2,
 * around which the weights peak, runs down to a cut-off, then up from the start until a stopping
 * test holds. Neighbouring terms follow by recurrence, so gamma and beta functions are needed at
 * the start index alone. Start values, constants and weight tables are filled on first use inside
 * const methods and hold until Reset. Shared_pass must repeat the arithmetic of Cdf_sum step for
 * step, so a change to one belongs in both.
 */
#include "distrib/non_central_t_series.hpp"

#include <array>
#include <cmath>

#include "distrib/argument_checks.hpp"
#include "distrib/checked_math.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/message_texts.hpp"
#include "numeric/extended.hpp"
#include "numeric/power.hpp"

namespace norav::detail {

namespace {
constexpr Extended CdfTolerance = 2.5e-12_x;  // on half the bound of the omitted P-terms
constexpr Extended DensityTolerance = 5e-12_x;

// Once per forward term: the comparison first, the raising call only when it fails.
inline void Count_forward_term(std::int64_t forward_terms) {
    if (forward_terms > tNon_central_t_series::MostForwardTerms) {
        // Check_argument raises when its first argument is true, so this call raises
        // unconditionally.
        Check_argument(true, NoncentralSeriesLimitMessage);
    }
}
}  // namespace

void tNon_central_t_series::Reset(Extended nu, Extended d) {
    nu_ = nu;
    d_ = d;
    // Everything derived from d is invalidated together, the kept weights included, since they are
    // built from λ and the start index. ln Γ(ν/2) survives along with the ν it was computed for,
    // and Start_sharing compares that ν before using it.
    startValid_ = false;
    cdfValid_ = false;
    densityValid_ = false;
    cdf_backward_.Clear();
    cdf_forward_.Clear();
    density_backward_.Clear();
    density_forward_.Clear();
}

const tNon_central_t_series::tStart& tNon_central_t_series::Start() const {
    // ν is positive, so -1 matches no series and the empty start passed here is not copied from.
    return Start_sharing(tStart{}, -1.0_x);
}

const tNon_central_t_series::tStart& tNon_central_t_series::Start_sharing(const tStart& other,
                                                                          Extended otherNu) const {
    // Once a start is valid it is returned without a look at other. Both paths below fill in the
    // same values, because whatever is copied depends on K and ν alone.
    if (startValid_) return start_;
    tStart s;
    s.Lambda = d_ * d_ / 2.0_x;
    // Indices more than 8√λ below λ, eight standard deviations of a Poisson count with mean λ, are
    // left out of the backward pass. For d = 20, λ is 200 and 200 - 113.14 is floored to 86. For d
    // = 5, λ is 12.5, the difference is negative and K_lo becomes 0, while K is 12, the even
    // neighbour.
    const std::int32_t lowest = Floor_int(s.Lambda - 8.0_x * Checked_sqrt(s.Lambda));
    s.K_lo = lowest < 0 ? 0 : lowest;
    // Nearest whole number, halves to the even one (the default rounding mode).
    s.K = static_cast<std::int64_t>(std::nearbyint(s.Lambda));
    if (s.K < s.K_lo) s.K = s.K_lo;
    s.B = nu_ / 2.0_x;
    const Extended k = static_cast<Extended>(s.K);
    const Extended lnLambda = Checked_ln(s.Lambda);
    // With equal ν and K the seven ln Γ values are the same for both series, but the two weight
    // exponents contain λ and are formed afresh. lnGammaB_ is not touched on this path, so it
    // still belongs to lnGammaBNu_.
    if (otherNu == nu_ && other.K == s.K) {
        s.Ln_gamma_k_1 = other.Ln_gamma_k_1;
        s.Weight_exponent_p = k * lnLambda - s.Lambda - s.Ln_gamma_k_1;
        s.Ln_gamma_k_3_halves = other.Ln_gamma_k_3_halves;
        s.Weight_exponent_q =
            k * lnLambda - s.Lambda - std::log(2.0_x) / 2.0_x - s.Ln_gamma_k_3_halves;
        s.Ln_gamma_b = other.Ln_gamma_b;
        s.Ln_gamma_k_half = other.Ln_gamma_k_half;
        s.Ln_gamma_k_2 = other.Ln_gamma_k_2;
        s.Ln_gamma_k_half_b = other.Ln_gamma_k_half_b;
        s.Ln_gamma_k_1_b = other.Ln_gamma_k_1_b;
        start_ = s;
        startValid_ = true;
        return start_;
    }
    s.Ln_gamma_k_1 = Ln_gamma(k + 1.0_x);
    // Logarithm of the Poisson weight e^(-λ) λ^k / k!. Working with logarithms keeps λ^k and k!
    // from overflowing for a large start index.
    s.Weight_exponent_p = k * lnLambda - s.Lambda - s.Ln_gamma_k_1;
    s.Ln_gamma_k_3_halves = Ln_gamma(k + 1.5_x);
    // Logarithm of e^(-λ) λ^k / (√2 Γ(k + 3/2)); the factor d is multiplied in later, when the
    // constants are formed.
    s.Weight_exponent_q = k * lnLambda - s.Lambda - std::log(2.0_x) / 2.0_x - s.Ln_gamma_k_3_halves;
    // ln Γ(ν/2) is kept across new parameters while ν stays (a search moves δ alone).
    if (!(lnGammaBNu_ == nu_)) {
        lnGammaB_ = Ln_gamma(s.B);
        lnGammaBNu_ = nu_;
    }
    s.Ln_gamma_b = lnGammaB_;
    s.Ln_gamma_k_half = Ln_gamma(k + 0.5_x);
    s.Ln_gamma_k_2 = Ln_gamma(k + 2.0_x);
    s.Ln_gamma_k_half_b = Ln_gamma(k + 0.5_x + s.B);
    s.Ln_gamma_k_1_b = Ln_gamma(k + 1.0_x + s.B);
    start_ = s;
    startValid_ = true;
    return start_;
}

const tNon_central_t_series::tCdf_constants& tNon_central_t_series::Cdf_constants() const {
    return Cdf_constants_sharing(nullptr);
}

const tNon_central_t_series::tCdf_constants& tNon_central_t_series::Cdf_constants_sharing(
    const tCdf_constants* sameStart) const {
    if (cdfValid_) return cdf_;
    const tStart& s = Start();
    tCdf_constants c;
    // The P weights here are half the Poisson weights, so over all indices they add up to 1/2, and
    // Rem is what remains of that half. For d = 2, λ = 2 and K = 2: P is 0.1353 and Rem 0.3647.
    // The backward pass takes off 0.1353 and 0.0677, leaving 0.1617 for the forward pass.
    c.Start.P = 0.5_x * Checked_exp(s.Weight_exponent_p);
    c.Start.Q = Checked_exp(s.Weight_exponent_q) * (d_ * 0.5_x);
    c.Start.Rem = 0.5_x - c.Start.P;
    c.Beta_p = {s.Ln_gamma_k_half_b, s.Ln_gamma_k_half, s.Ln_gamma_b};
    c.Beta_q = {s.Ln_gamma_k_1_b, s.Ln_gamma_k_1, s.Ln_gamma_b};
    if (sameStart != nullptr) {
        // The same function of the same ln Γ values (the start index and ν are the same).
        c.Gp_factor = sameStart->Gp_factor;
        c.Gq_factor = sameStart->Gq_factor;
    } else {
        // Γ(a + b) / (Γ(a + 1) Γ(b)) for a = k + 1/2, and on the next line for a = k + 1. Times
        // y^a (1-y)^b this is the amount by which the incomplete beta value falls when a grows by
        // one.
        c.Gp_factor = Checked_exp(s.Ln_gamma_k_half_b - s.Ln_gamma_k_3_halves - s.Ln_gamma_b);
        c.Gq_factor = Checked_exp(s.Ln_gamma_k_1_b - s.Ln_gamma_k_2 - s.Ln_gamma_b);
    }
    // Φ(-d); d²/2 is λ.
    c.Normal_tail = (1.0_x - Incomplete_gamma(s.Lambda, 0.5_x)) * 0.5_x;
    cdf_ = c;
    cdfValid_ = true;
    return cdf_;
}

const tNon_central_t_series::tDensity_constants& tNon_central_t_series::Density_constants() const {
    if (densityValid_) return density_;
    const tStart& s = Start();
    tDensity_constants c;
    // The factor 1/2 of the distribution function is absent because it cancels against the 2 in
    // dy/dx = 2xν/(x² + ν)².
    c.Start.P = Checked_exp(s.Weight_exponent_p);
    c.Start.Q = d_ * Checked_exp(s.Weight_exponent_q);
    // The density's stopping test looks at the terms themselves, so no remaining mass is tracked.
    c.Start.Rem = 0.0_x;
    c.Dp_factor = Checked_exp(s.Ln_gamma_k_half_b - s.Ln_gamma_k_half - s.Ln_gamma_b);
    c.Dq_factor = Checked_exp(s.Ln_gamma_k_1_b - s.Ln_gamma_k_1 - s.Ln_gamma_b);
    density_ = c;
    densityValid_ = true;
    return density_;
}

Extended tNon_central_t_series::Cdf_sum(Extended x) const {
    const tStart& st = Start();
    const tCdf_constants& c = Cdf_constants();
    const Extended lambda = st.Lambda;
    const Extended b = st.B;
    const Extended k = static_cast<Extended>(st.K);
    const Extended s = x >= 0.0_x ? 1.0_x : -1.0_x;
    const Extended x2 = x * x;
    const Extended y = x2 / (x2 + nu_);

    // These are the two direct incomplete beta evaluations of a call; for other indices bp and bq
    // are moved along by adding or subtracting gp and gq.
    Extended bp = Incomplete_beta(y, k + 0.5_x, b, c.Beta_p);
    Extended bq = Incomplete_beta(y, k + 1.0_x, b, c.Beta_q);
    const Extended tailPower = Real_power(1.0_x - y, b);
    Extended gp = c.Gp_factor * Real_power(y, k + 0.5_x) * tailPower;
    Extended gq = c.Gq_factor * Real_power(y, k + 1.0_x) * tailPower;
    const Extended bpStart = bp;
    const Extended bqStart = bq;
    const Extended gpStart = gp;
    const Extended gqStart = gq;
    // The term at index j is s · P · I(y; j + 1/2, b) + Q · I(y; j + 1, b), where s changes the
    // sign of the P part for negative x. At x = 0 both beta values are zero, which leaves the
    // normal tail alone.
    Extended sum = c.Normal_tail + s * c.Start.P * bp + c.Start.Q * bq;
    std::int64_t terms = 1;

    tWeights w = c.Start;
    std::size_t step = 0;
    const auto backwardLength = static_cast<std::size_t>(st.K - st.K_lo);
    cdf_backward_.Start_pass(backwardLength);
    // The loop in this branch divides by y without testing it, so y = 0 has to take the other
    // branch even when all weights are kept.
    if (cdf_backward_.Kept_count() >= backwardLength && y > 0.0_x) {
        // Every weight of the pass is kept (a repeated evaluation, as in a quantile search):
        // the same loop reading them alone, which keeps more of it in registers.
        const tWeights* kept = cdf_backward_.Kept();
        for (std::int64_t j = st.K - 1; j >= st.K_lo; --j) {
            const Extended jl = static_cast<Extended>(j);
            w = kept[step++];
            // Going down, gp must first be moved from index j + 1 to j and then added to bp,
            // because bp at j exceeds bp at j + 1 by the gp of j. The forward loops work in the
            // opposite order.
            gp = gp * (jl + 1.5_x) / (jl + 0.5_x + b) / y;
            gq = gq * (jl + 2.0_x) / (jl + 1.0_x + b) / y;
            bp = bp + gp;
            bq = bq + gq;
            sum = s * w.P * bp + sum + w.Q * bq;
        }
        cdf_backward_.Read_kept(backwardLength);
        terms += static_cast<std::int64_t>(backwardLength);
    } else {
        for (std::int64_t j = st.K - 1; j >= st.K_lo; --j) {
            const Extended jl = static_cast<Extended>(j);
            w = cdf_backward_.Next(++step, w, [&](const tWeights& v) {
                // The ratio of Poisson weights at j and j + 1 is (j + 1)/λ. With λ = 2, going from
                // index 2 to 1 multiplies by 1 and from 1 to 0 by 1/2.
                const Extended p = v.P * (jl + 1.0_x) / lambda;
                return tWeights{p, v.Q * (jl + 1.5_x) / lambda, v.Rem - p};
            });
            // At y = 0 both gp and gq are already zero and remain so; the division would turn them
            // into NaN.
            if (y > 0.0_x) {
                gp = gp * (jl + 1.5_x) / (jl + 0.5_x + b) / y;
                gq = gq * (jl + 2.0_x) / (jl + 1.0_x + b) / y;
            }
            bp = bp + gp;
            bq = bq + gq;
            sum = s * w.P * bp + sum + w.Q * bq;
            ++terms;
        }
    }
    Checked(sum);

    // Forward from the start index again; the mass still to be summed carries on.
    w = tWeights{c.Start.P, c.Start.Q, w.Rem};
    bp = bpStart;
    bq = bqStart;
    gp = gpStart;
    gq = gqStart;
    cdf_forward_.Start_pass(backwardLength);
    // The kept weights first, read alone, then the recurrence (the Rem of each kept step is the
    // one the recurrence gives from the backward pass's, which is the same at every call).
    const tWeights* kept = cdf_forward_.Kept();
    const std::size_t keptCount = cdf_forward_.Kept_count();
    std::int64_t j = st.K + 1;
    bool done = false;
    for (; static_cast<std::size_t>(j - st.K) <= keptCount; ++j) {
        const std::int64_t forward = j - st.K;
        Count_forward_term(forward);
        const Extended jl = static_cast<Extended>(j);
        w = kept[forward - 1];
        // Here gp still belongs to index j - 1, so the subtraction brings bp to j. Only afterwards
        // is gp moved to j, which makes bp - gp the beta value of the following index, as the
        // stopping test needs.
        bp = bp - gp;
        bq = bq - gq;
        sum = s * w.P * bp + sum + w.Q * bq;
        gp = gp * y * (jl - 0.5_x + b) / (jl + 0.5_x);
        gq = gq * y * (jl + b) / (jl + 1.0_x);
        ++terms;
        // The beta values fall as the index rises, so the P-terms still to come add up to at most
        // Rem times the next beta value. With Rem = 1e-6 and a next value of 1e-6 the bound is
        // 1e-12 and the loop ends. At y = 0 it ends after one forward term.
        if (w.Rem * (bp - gp) < CdfTolerance || (w.P == 0.0_x && w.Q == 0.0_x)) {
            done = true;
            break;
        }
        Checked(sum);
    }
    // The number of kept entries read: a stop at the third gives j - K = 3, while running through
    // three without a stop leaves j - K = 4, hence the subtraction. In the latter case j already
    // names the first index for the loop below.
    cdf_forward_.Read_kept(static_cast<std::size_t>(j - st.K) - (done ? 0 : 1));
    for (; !done; ++j) {
        const std::int64_t forward = j - st.K;
        Count_forward_term(forward);
        const Extended jl = static_cast<Extended>(j);
        w = cdf_forward_.Next(static_cast<std::size_t>(forward), w, [&](const tWeights& v) {
            const Extended p = v.P * lambda / jl;
            return tWeights{p, v.Q * lambda / (jl + 0.5_x), v.Rem - p};
        });
        bp = bp - gp;
        bq = bq - gq;
        sum = s * w.P * bp + sum + w.Q * bq;
        gp = gp * y * (jl - 0.5_x + b) / (jl + 0.5_x);
        gq = gq * y * (jl + b) / (jl + 1.0_x);
        ++terms;
        if (w.Rem * (bp - gp) < CdfTolerance) break;
        // Once both weights have underflowed every later term adds exactly zero, so the sum
        // is final even where rounding keeps Rem above the tolerance.
        if (w.P == 0.0_x && w.Q == 0.0_x) break;
        Checked(sum);
    }
    lastTermCount_ = terms;
    return Checked(sum);
}

std::pair<Extended, Extended> tNon_central_t_series::Cdf_sum_with(
    const tNon_central_t_series& other, Extended x) const {
    bool shared = false;
    // Other may take its ln Γ values from this series' start. If the pass is not shared, the
    // starts computed here are still used by the separate evaluations below.
    try {
        const tStart& mine = Start();
        const tStart& theirs = other.Start_sharing(mine, nu_);
        // K_lo has to agree as well as K, since both series walk one common backward range. For d
        // = 4.9 and d = 5, λ is 12.005 and 12.5 and both start at 12; for d = 5.0001, λ exceeds
        // 12.5 and the start moves to 13, so 5 and 5.0001 are evaluated separately.
        shared = other.nu_ == nu_ && theirs.K == mine.K && theirs.K_lo == mine.K_lo;
        if (shared) return Shared_pass(other, x);
    } catch (...) {
        // Evaluated one after the other below, where any failure is raised as Cdf_sum raises it.
    }
    const Extended first = Cdf_sum(x);
    return {first, other.Cdf_sum(x)};
}

// Cdf_sum for two series at once (see Cdf_sum_with); the steps are those of Cdf_sum, the shared
// ones taken once.
std::pair<Extended, Extended> tNon_central_t_series::Shared_pass(const tNon_central_t_series& other,
                                                                 Extended x) const {
    const tStart& st = Start();
    const std::array<const tNon_central_t_series*, 2> series = {this, &other};
    std::array<const tCdf_constants*, 2> c{};
    std::array<Extended, 2> lambda{};
    c[0] = &Cdf_constants();
    // The second series copies the two g factors from the first but computes its own weights and
    // normal tail, which depend on d.
    c[1] = &other.Cdf_constants_sharing(c[0]);
    for (std::size_t n = 0; n < 2; ++n) lambda[n] = series[n]->Start().Lambda;
    const Extended b = st.B;
    const Extended k = static_cast<Extended>(st.K);
    const Extended s = x >= 0.0_x ? 1.0_x : -1.0_x;
    const Extended x2 = x * x;
    const Extended y = x2 / (x2 + nu_);

    Extended bp = Incomplete_beta(y, k + 0.5_x, b, c[0]->Beta_p);
    Extended bq = Incomplete_beta(y, k + 1.0_x, b, c[0]->Beta_q);
    const Extended tailPower = Real_power(1.0_x - y, b);
    Extended gp = c[0]->Gp_factor * Real_power(y, k + 0.5_x) * tailPower;
    Extended gq = c[0]->Gq_factor * Real_power(y, k + 1.0_x) * tailPower;
    const Extended bpStart = bp;
    const Extended bqStart = bq;
    const Extended gpStart = gp;
    const Extended gqStart = gq;
    // The incomplete beta values and their differences, which depend on neither series' weights,
    // are computed first for a stretch of indices, then each series' weights and sum over that
    // stretch: fewer values are live in each loop, so fewer are spilled to memory.
    std::array<Extended, 2> sum = {c[0]->Normal_tail + s * c[0]->Start.P * bp + c[0]->Start.Q * bq,
                                   c[1]->Normal_tail + s * c[1]->Start.P * bp + c[1]->Start.Q * bq};
    std::array<tWeights, 2> w = {c[0]->Start, c[1]->Start};
    std::array<std::int64_t, 2> terms = {1, 1};
    std::array<tBetas, StretchLength> stretch;
    constexpr auto Stretch = static_cast<std::int64_t>(StretchLength);

    // Backward, from k - 1 down to k_lo, a stretch at a time.
    for (std::int64_t top = st.K - 1; top >= st.K_lo; top -= Stretch) {
        // The last stretch may be shorter. With K = 12, K_lo = 0 and a stretch of 5, the ranges
        // would be 11 to 7, 6 to 2 and 1 to 0.
        const std::int64_t bottom = std::max(st.K_lo, top - Stretch + 1);
        std::size_t i = 0;
        for (std::int64_t j = top; j >= bottom; --j) {
            const Extended jl = static_cast<Extended>(j);
            if (y > 0.0_x) {
                gp = gp * (jl + 1.5_x) / (jl + 0.5_x + b) / y;
                gq = gq * (jl + 2.0_x) / (jl + 1.0_x + b) / y;
            }
            bp = bp + gp;
            bq = bq + gq;
            // The third value serves the forward stopping test only, so the backward pass leaves
            // it at zero.
            stretch[i++] = {bp, bq, 0.0_x};
        }
        for (std::size_t n = 0; n < 2; ++n) {
            tWeights v = w[n];
            Extended total = sum[n];
            const Extended lambdaN = lambda[n];
            i = 0;
            for (std::int64_t j = top; j >= bottom; --j) {
                const Extended jl = static_cast<Extended>(j);
                // Weights are recomputed here by the recurrence of Cdf_sum; this pass neither
                // reads nor fills the kept tables.
                const Extended p = v.P * (jl + 1.0_x) / lambdaN;
                v = tWeights{p, v.Q * (jl + 1.5_x) / lambdaN, v.Rem - p};
                // The order of the additions has to match Cdf_sum exactly: floating-point addition
                // is not associative, and regrouping could change the last bits that the two must
                // have in common.
                total = s * v.P * stretch[i].Bp + total + v.Q * stretch[i].Bq;
                ++i;
            }
            w[n] = v;
            sum[n] = total;
            terms[n] += top - bottom + 1;
        }
    }
    Checked(sum[0]);
    Checked(sum[1]);

    // Forward from the start index again, a stretch at a time, until both have stopped.
    for (std::size_t n = 0; n < 2; ++n) w[n] = tWeights{c[n]->Start.P, c[n]->Start.Q, w[n].Rem};
    bp = bpStart;
    bq = bqStart;
    gp = gpStart;
    gq = gqStart;
    std::array<bool, 2> going = {true, true};
    // The beta recurrence goes on while either series still needs terms; the one that has stopped
    // is skipped and its sum stays as it was.
    for (std::int64_t first = st.K + 1; going[0] || going[1]; first += Stretch) {
        const std::int64_t last = first + Stretch - 1;
        std::size_t i = 0;
        for (std::int64_t j = first; j <= last; ++j) {
            const Extended jl = static_cast<Extended>(j);
            bp = bp - gp;
            bq = bq - gq;
            gp = gp * y * (jl - 0.5_x + b) / (jl + 0.5_x);
            gq = gq * y * (jl + b) / (jl + 1.0_x);
            // By now gp has moved to index j, so bp - gp is the beta value at j + 1, the same
            // quantity Cdf_sum tests. Entries beyond the index where both series stop are computed
            // but not read.
            stretch[i++] = {bp, bq, bp - gp};
        }
        for (std::size_t n = 0; n < 2; ++n) {
            if (!going[n]) continue;
            tWeights v = w[n];
            Extended total = sum[n];
            const Extended lambdaN = lambda[n];
            i = 0;
            for (std::int64_t j = first; j <= last; ++j) {
                Count_forward_term(j - st.K);
                const Extended jl = static_cast<Extended>(j);
                const Extended p = v.P * lambdaN / jl;
                v = tWeights{p, v.Q * lambdaN / (jl + 0.5_x), v.Rem - p};
                total = s * v.P * stretch[i].Bp + total + v.Q * stretch[i].Bq;
                ++terms[n];
                // Each series stops by its own Rem and weights, at the index where Cdf_sum would
                // stop it. The break passes over the check of the total, which is made up for at
                // the return.
                if (v.Rem * stretch[i].Bp_next < CdfTolerance || (v.P == 0.0_x && v.Q == 0.0_x)) {
                    going[n] = false;
                    break;
                }
                Checked(total);
                ++i;
            }
            w[n] = v;
            sum[n] = total;
        }
    }
    // Each series records the count it would have reached alone, although the beta steps were
    // taken once.
    lastTermCount_ = terms[0];
    other.lastTermCount_ = terms[1];
    return {Checked(sum[0]), Checked(sum[1])};
}

bool tNon_central_t_series::Same_branches_within(Extended x, Extended halfWidth) const {
    const Extended nearest = std::fabs(x) - halfWidth;
    const Extended farthest = std::fabs(x) + halfWidth;
    // A window touching zero is refused because the sign s changes there. The negated comparison
    // also turns away NaN.
    if (!(nearest > 0.0_x) || !std::isfinite(farthest)) return false;
    const tStart& st = Start();
    const Extended k = static_cast<Extended>(st.K);
    // The incomplete beta with shapes a and b switches where y = x²/(x² + ν) reaches
    // (a + 1)/(a + b + 2), that is where x² = ν (a + 1)/(b + 1).
    for (const Extended a : {k + 0.5_x, k + 1.0_x}) {
        // Only the two shapes at the start index matter, as the other beta values come from the
        // recurrence. For ν = 10 and d = 5, K is 12 and b is 5, so the switches lie at x² = 22.5
        // and 23.33. The window 4.7 ± 0.1 spans 21.16 to 23.04 and is refused; 4 ± 0.1 spans 15.21
        // to 16.81 and passes.
        const Extended switchSquare = nu_ * (a + 1.0_x) / (st.B + 1.0_x);
        if (nearest * nearest <= switchSquare && switchSquare <= farthest * farthest) return false;
    }
    return true;
}

Extended tNon_central_t_series::Density_at_zero() const {
    // Only the first term is non-zero at x = 0 (start index 0, y = 0): the weight e^(-λ) times
    // the central t density at 0. The forward pass adds exact zeros and stops after one term.
    const Extended lambda = d_ * d_ / 2.0_x;
    const Extended b = nu_ / 2.0_x;
    const Extended p = Checked_exp(0.0_x * Checked_ln(lambda) - lambda - Ln_gamma(1.0_x));
    // Γ((ν + 1)/2) / (Γ(1/2) Γ(ν/2) √ν), which for ν = 1 is 1/π, about 0.3183.
    const Extended dp =
        Checked_exp(Ln_gamma(b + 0.5_x) - Ln_gamma(0.5_x) - Ln_gamma(b) - Checked_ln(nu_) / 2.0_x);
    lastTermCount_ = 2;
    return Checked(p * dp);
}

Extended tNon_central_t_series::Density_sum(Extended x) const {
    // Zero is taken apart because the general path divides by x² and, for start index 0, would
    // raise y = 0 to the power -1/2.
    if (x == 0.0_x) {
        Start();  // the index range is computed (and may fail) as for any other x
        return Density_at_zero();
    }
    const tStart& st = Start();
    const tDensity_constants& c = Density_constants();
    const Extended lambda = st.Lambda;
    const Extended b = st.B;
    const Extended k = static_cast<Extended>(st.K);
    const Extended s = x >= 0.0_x ? 1.0_x : -1.0_x;
    const Extended x2 = x * x;
    const Extended x2_nu = x2 + nu_;
    const Extended y = x2 / x2_nu;
    // For |x| so large that y rounds to 1, the power below would be zero raised to the negative
    // exponent b - 1. The density has vanished there, and zero is returned with no terms counted.
    if (1.0_x - y == 0.0_x && b < 1.0_x) {
        lastTermCount_ = 0;
        return 0.0_x;
    }
    const Extended square = x2_nu * x2_nu;
    const Extended tailPower = Real_power(1.0_x - y, b - 1.0_x);
    // The derivative of the incomplete beta value with respect to x, without the factor 2 that the
    // weights have absorbed. It carries the sign of x, which s cancels in the P-terms, while the
    // Q-terms keep it.
    Extended dp = c.Dp_factor * Real_power(y, k - 0.5_x) * tailPower * nu_ / square * x;
    Extended dq = c.Dq_factor * Real_power(y, k) * tailPower * nu_ / square * x;
    const Extended dpStart = dp;
    const Extended dqStart = dq;
    Extended sum = s * c.Start.P * dp + c.Start.Q * dq;
    std::int64_t terms = 1;

    tWeights w = c.Start;
    std::size_t step = 0;
    const auto backwardLength = static_cast<std::size_t>(st.K - st.K_lo);
    density_backward_.Start_pass(backwardLength);
    if (density_backward_.Kept_count() >= backwardLength) {
        // Every weight of the pass is kept: the same loop reading them alone (see Cdf_sum).
        const tWeights* kept = density_backward_.Kept();
        for (std::int64_t j = st.K - 1; j >= st.K_lo; --j) {
            const Extended jl = static_cast<Extended>(j);
            w = kept[step++];
            // Multiplying by (x² + ν)/x² divides by y, which lowers the power of y by one; the
            // remaining fraction adjusts the beta function's constant from index j + 1 to j.
            dp = dp * x2_nu / x2 * (jl + 0.5_x) / (jl + 0.5_x + b);
            dq = dq * x2_nu / x2 * (jl + 1.0_x) / (jl + 1.0_x + b);
            sum = s * w.P * dp + sum + w.Q * dq;
        }
        density_backward_.Read_kept(backwardLength);
        terms += static_cast<std::int64_t>(backwardLength);
    } else {
        for (std::int64_t j = st.K - 1; j >= st.K_lo; --j) {
            const Extended jl = static_cast<Extended>(j);
            w = density_backward_.Next(++step, w, [&](const tWeights& v) {
                return tWeights{v.P * (jl + 1.0_x) / lambda, v.Q * (jl + 1.5_x) / lambda, 0.0_x};
            });
            dp = dp * x2_nu / x2 * (jl + 0.5_x) / (jl + 0.5_x + b);
            dq = dq * x2_nu / x2 * (jl + 1.0_x) / (jl + 1.0_x + b);
            sum = s * w.P * dp + sum + w.Q * dq;
            ++terms;
        }
    }
    Checked(sum);

    // The forward pass restarts from the values at K, whose term is already in sum, so its first
    // new index is K + 1.
    w = c.Start;
    dp = dpStart;
    dq = dqStart;
    density_forward_.Start_pass(backwardLength);
    const tWeights* kept = density_forward_.Kept();
    const std::size_t keptCount = density_forward_.Kept_count();
    std::int64_t j = st.K + 1;
    bool done = false;
    for (; static_cast<std::size_t>(j - st.K) <= keptCount; ++j) {
        const std::int64_t forward = j - st.K;
        Count_forward_term(forward);
        const Extended jl = static_cast<Extended>(j);
        w = kept[forward - 1];
        dp = x2 * dp / x2_nu * (jl - 0.5_x + b) / (jl - 0.5_x);
        dq = x2 * dq / x2_nu * (jl + b) / jl;
        sum = s * w.P * dp + sum + w.Q * dq;
        ++terms;
        // For negative x the Q-term is negative, so without the absolute value the loop would end
        // at its first step.
        if (std::fabs(w.Q * dq) < DensityTolerance) {
            done = true;
            break;
        }
        Checked(sum);
    }
    density_forward_.Read_kept(static_cast<std::size_t>(j - st.K) - (done ? 0 : 1));
    for (; !done; ++j) {
        const std::int64_t forward = j - st.K;
        Count_forward_term(forward);
        const Extended jl = static_cast<Extended>(j);
        // The loop continues from the last kept weight, still held in w, or from the start weight
        // if none was kept.
        w = density_forward_.Next(static_cast<std::size_t>(forward), w, [&](const tWeights& v) {
            return tWeights{v.P * lambda / jl, v.Q * lambda / (jl + 0.5_x), 0.0_x};
        });
        dp = x2 * dp / x2_nu * (jl - 0.5_x + b) / (jl - 0.5_x);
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
