#include "scoring/crossing_estimate.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "numeric/metrics_papers.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

namespace {

constexpr int Nodes = 24;

// Gauss-Hermite nodes and weights for the standard normal weight: Σ w f(z) ≈ E[f(Z)].
struct Hermite_rule {
    std::array<double, Nodes> Z{};
    std::array<double, Nodes> W{};
};

// Roots of the physicists' Hermite polynomial by Newton steps from the usual starting guesses,
// with the orthonormal recurrence; the rule is symmetric, so half are found and mirrored.
Hermite_rule Make_hermite_rule() {
    Hermite_rule rule;
    constexpr int n = Nodes;
    const double pim4 = 1.0 / std::pow(std::numbers::pi, 0.25);
    double x = 0;
    for (int i = 0; i < (n + 1) / 2; ++i) {
        if (i == 0) {
            x = std::sqrt(2.0 * n + 1) - 1.85575 * std::pow(2.0 * n + 1, -1.0 / 6);
        } else if (i == 1) {
            x -= 1.14 * std::pow(static_cast<double>(n), 0.426) / x;
        } else if (i == 2) {
            x = 1.86 * x - 0.86 * rule.Z[0];
        } else if (i == 3) {
            x = 1.91 * x - 0.91 * rule.Z[1];
        } else {
            x = 2.0 * x - rule.Z[static_cast<std::size_t>(i - 2)];
        }
        double derivative = 0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p1 = pim4;
            double p2 = 0;
            for (int j = 1; j <= n; ++j) {
                const double p3 = p2;
                p2 = p1;
                p1 = x * std::sqrt(2.0 / j) * p2 - std::sqrt((j - 1.0) / j) * p3;
            }
            derivative = std::sqrt(2.0 * n) * p2;
            const double previous = x;
            x = previous - p1 / derivative;
            if (std::fabs(x - previous) <= 1e-15 * std::fabs(x)) break;
        }
        // Store the largest first; converted to the standard normal weight below.
        rule.Z[static_cast<std::size_t>(i)] = x;
        rule.W[static_cast<std::size_t>(i)] = 2.0 / (derivative * derivative);
        rule.Z[static_cast<std::size_t>(n - 1 - i)] = -x;
        rule.W[static_cast<std::size_t>(n - 1 - i)] = 2.0 / (derivative * derivative);
    }
    for (int i = 0; i < n; ++i) {
        rule.Z[static_cast<std::size_t>(i)] *= std::numbers::sqrt2;
        rule.W[static_cast<std::size_t>(i)] /= std::sqrt(std::numbers::pi);
    }
    return rule;
}

const Hermite_rule& Hermite() {
    static const Hermite_rule rule = Make_hermite_rule();
    return rule;
}

double Phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi); }

// The distribution function at c (c ≥ 0) and its derivative in δ for one non-centrality.
struct Value {
    double F = 0;
    double Slope = 0;
};

// Nodes and weights on the chi scale S for one number of degrees of freedom: Gauss-Hermite
// nodes on the normal of the same mean and spread, each weight carrying the ratio of the chi
// density to that normal one.
struct Chi_rule {
    double Df = 0;
    double Spread = 0;
    double Ln_gamma_a = 0;  // ln Γ(df/2)
    std::array<double, Nodes> S{};
    std::array<double, Nodes> W{};
    std::vector<double> Inverse_whole;  // 1 / (k + 1) for k below df/2
    // Mean and the second to fourth central moments of S by the same rule, for the start.
    double Mean = 0;
    std::array<double, 3> Central{};
};

Chi_rule Make_chi_rule(double df) {
    const Hermite_rule& rule = Hermite();
    Chi_rule chi;
    chi.Df = df;
    const double a = df / 2;
    // ln Γ(a) and ln Γ(a + 1/2) for a whole a, as sums of logarithms (accurate to rounding), and
    // free of the global sign that the C library's lgamma writes (limits are computed on several
    // threads at once by the batch scorer).
    double lnGammaHalfUp = 0.5 * std::log(std::numbers::pi);
    for (int k = 1; k <= static_cast<int>(a); ++k) {
        if (k < a) chi.Ln_gamma_a += std::log(static_cast<double>(k));
        lnGammaHalfUp += std::log(k - 0.5);
    }
    const double mean = std::exp(lnGammaHalfUp - chi.Ln_gamma_a) * std::sqrt(2.0 / df);
    chi.Spread = std::sqrt(std::max(1.0 - mean * mean, 1e-300));
    const double logConstant = std::log(2.0) + a * std::log(a) - chi.Ln_gamma_a +
                               std::log(chi.Spread * std::sqrt(2.0 * std::numbers::pi));
    double total = 0;
    for (std::size_t i = 0; i < Nodes; ++i) {
        const double z = rule.Z[i];
        const double s = mean + chi.Spread * z;
        double w = 0;
        if (s > 0) {
            w = rule.W[i] *
                std::exp(logConstant + (df - 1) * std::log(s) - a * s * s + 0.5 * z * z);
        }
        chi.S[i] = s;
        chi.W[i] = w;
        total += w;
    }
    for (double& w : chi.W) w /= total;
    for (int k = 0; k < static_cast<int>(a); ++k) chi.Inverse_whole.push_back(1.0 / (k + 1));
    for (std::size_t i = 0; i < Nodes; ++i) chi.Mean += chi.W[i] * chi.S[i];
    for (std::size_t i = 0; i < Nodes; ++i) {
        const double d = chi.S[i] - chi.Mean;
        chi.Central[0] += chi.W[i] * d * d;
        chi.Central[1] += chi.W[i] * d * d * d;
        chi.Central[2] += chi.W[i] * d * d * d * d;
    }
    return chi;
}

// The rule for df. The searches of the report ask for its own degrees of freedom alone (they take
// the crossing nowhere else), so that rule is made once, like the Hermite rule, and never changes;
// any other is made into own for the one estimate.
const Chi_rule& Chi(double df, Chi_rule& own) {
    constexpr double ReportDf = NormSampleSize - 2;
    if (df == ReportDf) {
        static const Chi_rule report = Make_chi_rule(ReportDf);
        return report;
    }
    own = Make_chi_rule(df);
    return own;
}

// Everything that depends on df and c alone.
class Crossing_integral {
  public:
    Crossing_integral(double c, double df)
        : c_(c), a_(df / 2), chi_(Chi(df, own_)), overS_(c * chi_.Spread <= 1.0) {}
    // chi_ may refer to own_.
    Crossing_integral(const Crossing_integral&) = delete;
    Crossing_integral& operator=(const Crossing_integral&) = delete;

    // The non-centrality where the distribution function is about p, from the Cornish-Fisher
    // expansion of the quantile of W = Z - c S (F(δ) = P(W <= -δ)) with the moments of S by the
    // rule: within some 1e-3 of the crossing where the normal approximation is 0.5 off at large c.
    double Start(double p) const {
        const double mean = -c_ * chi_.Mean;
        const double var = 1.0 + c_ * c_ * chi_.Central[0];
        const double sd = std::sqrt(var);
        const double c3 = -c_ * c_ * c_ * chi_.Central[1];
        const double c4 =
            std::pow(c_, 4) * (chi_.Central[2] - 3.0 * chi_.Central[0] * chi_.Central[0]);
        const double g1 = c3 / (var * sd);
        const double g2 = c4 / (var * var);
        const double z = Inverse_normal(p);
        const double w = z + g1 / 6 * (z * z - 1) + g2 / 24 * (z * z * z - 3 * z) -
                         g1 * g1 / 36 * (2 * z * z * z - 5 * z);
        return -(mean + sd * w);
    }

    Value At(double delta) const {
        const Hermite_rule& rule = Hermite();
        Value v;
        if (overS_) {
            for (std::size_t i = 0; i < Nodes; ++i) {
                const double x = c_ * chi_.S[i] - delta;
                v.F += chi_.W[i] * Phi(x);
                v.Slope -= chi_.W[i] * phi(x);
            }
            return v;
        }
        // 1 - E[H((Z + δ)/c)], H(s) = P(a, a s²) by the finite Poisson sum
        // Q(a, x) = e^-x Σ_{k<a} x^k / k!, whose term at k = a - 1 also gives the density. The
        // terms are built up from e^-x for all nodes at once (the loop over the nodes inside, so
        // that it vectorises). Where e^-x would underflow (x past 700) Q and the term are below
        // 1e-200 and are taken as 0.
        std::array<double, Nodes> x{};
        std::array<double, Nodes> term{};
        std::array<double, Nodes> q{};
        std::array<double, Nodes> top{};
        for (std::size_t i = 0; i < Nodes; ++i) {
            const double s = std::max((rule.Z[i] + delta) / c_, 0.0);
            x[i] = a_ * s * s;
            term[i] = x[i] < 700.0 ? std::exp(-x[i]) : 0.0;
        }
        const int whole = static_cast<int>(a_);
        for (int k = 0; k < whole; ++k) {
            const double step = chi_.Inverse_whole[static_cast<std::size_t>(k)];
            for (std::size_t i = 0; i < Nodes; ++i) {
                q[i] += term[i];
                top[i] = term[i];
                term[i] *= x[i] * step;
            }
        }
        double below = 0;
        double density = 0;
        for (std::size_t i = 0; i < Nodes; ++i) {
            const double s = (rule.Z[i] + delta) / c_;
            if (s <= 0) continue;
            below += rule.W[i] * (1.0 - q[i]);
            density += rule.W[i] * top[i] * 2.0 * a_ * s / c_;
        }
        v.F = 1.0 - below;
        v.Slope = -density;
        return v;
    }

  private:
    Chi_rule own_;  // made before chi_, which may refer to it
    double c_;
    double a_;
    const Chi_rule& chi_;
    bool overS_;
};

bool Supported(double c, double df) {
    if (!std::isfinite(c) || !(df >= 30.0 && df <= 2000.0)) return false;
    return std::floor(df / 2) == df / 2;
}

}  // namespace

std::optional<double> Estimated_cdf(double c, double df, double delta) {
    if (!Supported(c, df) || !std::isfinite(delta)) return std::nullopt;
    // P(T ≤ c; δ) = 1 - P(T ≤ -c; -δ): the integral is set up for c ≥ 0.
    if (c < 0) return 1.0 - Crossing_integral(-c, df).At(-delta).F;
    return Crossing_integral(c, df).At(delta).F;
}

std::optional<double> Estimate_crossing(double p, double c, double df) {
    if (!Supported(c, df) || !(p > 0.0 && p < 1.0)) return std::nullopt;
    // For c < 0 the crossing is minus the one of -c at 1 - p.
    const double sign = c < 0 ? -1.0 : 1.0;
    const double level = c < 0 ? 1.0 - p : p;
    const double cc = std::fabs(c);
    const Crossing_integral integral(cc, df);
    // Start from the normal approximation of the non-central t; F falls as δ grows, so the Newton
    // steps are kept inside the bracket that the signs seen so far give.
    const double scale = std::sqrt(1.0 + cc * cc / (2.0 * df));
    double delta = integral.Start(level);
    if (!std::isfinite(delta))
        delta = cc * (1.0 - 1.0 / (4.0 * df)) - Inverse_normal(level) * scale;
    double low = -HUGE_VAL;  // F > level there
    double high = HUGE_VAL;  // F < level there
    for (int i = 0; i < 60; ++i) {
        const Value v = integral.At(delta);
        const double d = v.F - level;
        if (!std::isfinite(d) || !(v.Slope < 0)) return std::nullopt;
        if (d == 0) return sign * delta;
        if (d > 0) low = std::max(low, delta);
        if (d < 0) high = std::min(high, delta);
        const double newton = delta - d / v.Slope;
        double next = std::clamp(newton, delta - 4.0 * scale, delta + 4.0 * scale);
        if (std::isfinite(low) && std::isfinite(high) && !(next > low && next < high)) {
            next = (low + high) / 2;
        }
        // A Newton step this short leaves an error of the order of its square (the curvature of
        // F in δ is at most of the order of its slope): below 1e-10 even at δ = 250.
        if (next == newton && std::fabs(next - delta) <= 1e-7 * std::max(1.0, std::fabs(delta))) {
            return sign * next;
        }
        delta = next;
    }
    return std::nullopt;
}

}  // namespace norav
