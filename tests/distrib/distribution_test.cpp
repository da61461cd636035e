// The object model shared by every distribution: parameter checks, rejected parameter changes,
// the generic quantile search and its loop limit, interval probabilities.
#include "distrib/distribution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "distrib/continuous_distribution.hpp"
#include "distrib/gamma_distribution.hpp"
#include "distrib/message_texts.hpp"
#include "distrib/non_central_t_distribution.hpp"
#include "distrib/normal_distribution.hpp"
#include "distrib/t_distribution.hpp"
#include "given_digits.hpp"
#include "numeric/arithmetic_error.hpp"
#include "raised.hpp"

namespace norav::tests {
namespace {

using tests::Matches_given;
using tests::Raised;
using tests::Raised_by;

// A logistic distribution that counts its Cdf calls and whose Density can be scaled away from
// the derivative of its Cdf.
class tCounting_logistic final : public tContinuous_distribution {
  public:
    // With the factor 1 Density is the exact derivative of Cdf. A Newton step divides the error in
    // probability by Density, so a larger factor shortens each step by that factor.
    explicit tCounting_logistic(long double density_factor = 1.0L)
        : tContinuous_distribution({{DefaultLower, DefaultUpper}}),
          density_factor_(density_factor) {}
    long double Cdf(long double x) const override {
        ++cdf_calls;
        return 1.0L / (1.0L + std::exp(-x));
    }
    long double Density(long double x) const override {
        // Differentiating 1 / (1 + e) with e = exp(-x) gives e / (1 + e)², which is 1/4 at x = 0
        // before scaling.
        const long double e = std::exp(-x);
        return density_factor_ * e / ((1.0L + e) * (1.0L + e));
    }
    long double Mean() const override { return 0.0L; }
    long double Variance() const override { return 3.2898681336964528729L; }  // π²/3

    // Mutable because Cdf is const and still has to count.
    mutable int cdf_calls = 0;

  private:
    long double density_factor_;
};

// Limits are exclusive, so a parameter equal to its bound is rejected. 1301 and 1303 report the
// lower and upper limit of parameter 1, 1305 and 1307 those of parameter 2.
TEST(ParameterChecks, InvalidConstructionRaisesNumberAndBound) {
    struct Case {
        const char* what;
        // Wrapped in a callable so that the constructor runs inside Raised_by, which reports the
        // number and text of the exception. Building the object in the table itself would throw
        // before the loop starts.
        std::function<void()> construct;
        int number;
        const char* message;
    };
    // The last row breaks a rule for both parameters and fixes the order of the checks: the error
    // for parameter 1 is the one reported.
    const std::vector<Case> cases = {
        {"normal variance 0", [] { tNormal_distribution(0, 0); }, 1305,
         "Parameter 2 must be greater than 0"},
        {"normal variance -1", [] { tNormal_distribution(0, -1); }, 1305,
         "Parameter 2 must be greater than 0"},
        {"normal mean at upper", [] { tNormal_distribution(2147483647.0L, 1); }, 1303,
         "Parameter 1 must be less than 2147483647"},
        {"normal mean at lower", [] { tNormal_distribution(-2147483647.0L, 1); }, 1301,
         "Parameter 1 must be greater than -2147483647"},
        {"normal variance at upper", [] { tNormal_distribution(0, 2147483647.0L); }, 1307,
         "Parameter 2 must be less than 2147483647"},
        {"gamma shape 0", [] { tGamma_distribution(0, 1); }, 1301,
         "Parameter 1 must be greater than 0"},
        {"gamma rate 0", [] { tGamma_distribution(1, 0); }, 1305,
         "Parameter 2 must be greater than 0"},
        {"gamma shape at upper", [] { tGamma_distribution(2147483647.0L, 1); }, 1303,
         "Parameter 1 must be less than 2147483647"},
        {"t nu 0", [] { tT_distribution(0); }, 1301, "Parameter 1 must be greater than 0"},
        {"t nu -3", [] { tT_distribution(-3); }, 1301, "Parameter 1 must be greater than 0"},
        {"t nu at upper", [] { tT_distribution(2147483647.0L); }, 1303,
         "Parameter 1 must be less than 2147483647"},
        {"nct nu 0", [] { tNon_central_t_distribution(0, 1); }, 1301,
         "Parameter 1 must be greater than 0"},
        {"nct nu at upper", [] { tNon_central_t_distribution(2147483647.0L, 1); }, 1303,
         "Parameter 1 must be less than 2147483647"},
        {"nct delta at lower", [] { tNon_central_t_distribution(98, -2147483647.0L); }, 1305,
         "Parameter 2 must be greater than -2147483647"},
        {"nct delta at upper", [] { tNon_central_t_distribution(98, 2147483647.0L); }, 1307,
         "Parameter 2 must be less than 2147483647"},
        {"nct both invalid: nu first", [] { tNon_central_t_distribution(0, 2147483647.0L); }, 1301,
         "Parameter 1 must be greater than 0"},
    };
    for (const Case& c : cases) {
        const Raised r = Raised_by(c.construct);
        EXPECT_EQ(r.Number, c.number) << c.what;
        EXPECT_EQ(r.Message, c.message) << c.what;
    }
}

TEST(ParameterChecks, UnusedParametersAreStoredNotChecked) {
    tNormal_distribution n(0, 1);
    // The normal distribution uses two parameters, yet the third can be read back. The count stays
    // 2, so it does not tell which indices hold a value.
    EXPECT_TRUE(n.Set_parameters(1, 2, -5));
    EXPECT_EQ(n.Get_parameter(3).Value, -5.0L);
    EXPECT_EQ(n.Get_parameter_count(), 2);
    tNon_central_t_distribution t(98, 1);
    EXPECT_TRUE(t.Set_parameters(98, 2, -1e300L));
    EXPECT_EQ(t.Get_parameter(3).Value, -1e300L);
    // Degrees of freedom may be fractional; other tests here use 1.5 and 0.8.
    EXPECT_FALSE(t.Get_parameter(1).Integer_valued);
}

TEST(ParameterChecks, NanParameterIsAnInvalidOperation) {
    tNon_central_t_distribution t(98, 1);
    // NaN is refused both when parameters are changed and, in the next line, during construction.
    EXPECT_THROW(t.Set_parameters(98, std::nanl(""), 0), ArithmeticError);
    EXPECT_THROW(tNormal_distribution(std::nanl(""), 1), ArithmeticError);
}

// A distribution, a parameter change it must reject, and the number it rejects it with.
struct Rejection {
    const char* what;
    // Returns the base type, so that one loop can drive distributions of different classes through
    // the virtual interface.
    std::function<std::unique_ptr<tDistribution>()> make;
    // Passed to Set_parameters as they stand. Where a distribution uses fewer than three, the rest
    // are 0 and play no part in the rejection.
    long double p1, p2, p3;
    int number;
};

// Records the answers, makes a change that must fail, then asks the same questions again. Derived
// state therefore may be replaced only after the new parameters have passed their checks; updating
// it earlier would let the rejected values leak into the answers.
TEST(RejectedSetParameters, LeavesThePreviousParametersAnswering) {
    const std::vector<Rejection> cases = {
        {"normal", [] { return std::make_unique<tNormal_distribution>(1, 4); }, 0, 0, 0, 1305},
        {"gamma", [] { return std::make_unique<tGamma_distribution>(2.5L, 3); }, -1, 1, 0, 1301},
        {"gamma < 1", [] { return std::make_unique<tGamma_distribution>(0.5L, 1); }, 2, 0, 0, 1305},
        {"t", [] { return std::make_unique<tT_distribution>(5); }, 0, 0, 0, 1301},
        {"t < 1", [] { return std::make_unique<tT_distribution>(0.5L); }, 2147483647.0L, 0, 0,
         1303},
        {"nct delta", [] { return std::make_unique<tNon_central_t_distribution>(98, 3); }, 98,
         2147483647.0L, 0, 1307},
        {"nct nu", [] { return std::make_unique<tNon_central_t_distribution>(98, -3); }, 0, 1, 0,
         1301},
        {"nct central", [] { return std::make_unique<tNon_central_t_distribution>(10, 0); }, 10,
         -2147483648.0L, 0, 1305},
    };
    // -2.5 lies below the support of the gamma rows and 0 on its edge, so the values at the
    // boundary are compared too.
    const long double xs[] = {-2.5L, 0.0L, 0.7L, 3.0L};
    for (const Rejection& c : cases) {
        std::unique_ptr<tDistribution> d = c.make();
        std::vector<long double> before;
        for (const long double x : xs) {
            before.push_back(d->Density(x));
            before.push_back(d->Cdf(x));
        }
        // With 0.5 degrees of freedom t has neither mean nor variance. Storing 0 instead keeps the
        // positions in both vectors aligned.
        before.push_back(d->Mean_exists() ? d->Mean() : 0.0L);
        before.push_back(d->Variance_exists() ? d->Variance() : 0.0L);
        // The search calls on Cdf and Density at many points, so it covers far more of the derived
        // state than the four fixed points do.
        before.push_back(d->Quantile(0.975L));
        const long double lower = d->Get_support_lower();

        EXPECT_EQ(Raised_by([&] { d->Set_parameters(c.p1, c.p2, c.p3); }).Number, c.number)
            << c.what;
        // The stored values are the rejected ones; everything else still belongs to the old.
        EXPECT_EQ(d->Get_parameter(1).Value, c.p1) << c.what;
        // Shows that the values are stored before the first check can fail: the gamma row is
        // rejected for parameter 1 = -1, yet parameter 2 already reads 1 instead of 3.
        EXPECT_EQ(d->Get_parameter(2).Value, c.p2) << c.what;
        std::vector<long double> after;
        for (const long double x : xs) {
            after.push_back(d->Density(x));
            after.push_back(d->Cdf(x));
        }
        after.push_back(d->Mean_exists() ? d->Mean() : 0.0L);
        after.push_back(d->Variance_exists() ? d->Variance() : 0.0L);
        after.push_back(d->Quantile(0.975L));
        // Exact equality is intended, since unchanged state must repeat the same arithmetic. A NaN
        // in either vector would fail here, because NaN is not equal to itself.
        EXPECT_EQ(after, before) << c.what;
        EXPECT_EQ(d->Get_support_lower(), lower) << c.what;
    }
}

// A probability within the tolerance of 0 or 1 is answered with the end of the support. 4e-12
// counts as 0, being closer than the 5e-12 at which Nearly_equal stops accepting.
TEST(Quantile, EndsOfTheRangeWithoutEvaluatingCdf) {
    tCounting_logistic d;
    const long double ps[] = {0.0L, 4e-12L, 1.0L, 1.0L - 4e-12L};
    const long double expected[] = {-2147483647.0L, -2147483647.0L, 2147483647.0L, 2147483647.0L};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Quantile(ps[i]), expected[i]);
    // Has to follow the four calls above; the counter shows that they returned before any search
    // began.
    EXPECT_EQ(d.cdf_calls, 0);
    tNormal_distribution n(0, 1);
    EXPECT_EQ(n.Quantile(0.0L), -2147483647.0L);
    EXPECT_EQ(n.Quantile(1.0L), 2147483647.0L);
    tGamma_distribution g(2, 1);
    // The lower end comes from the distribution's own support, which starts at 0 for gamma and not
    // at -2147483647.
    EXPECT_EQ(g.Quantile(0.0L), 0.0L);
}

// The two limits have different numbers, 1302 for below 0 and 1315 for above 1, and the bound is
// appended to the text. NaN is neither below nor above and ends as ArithmeticError.
TEST(Quantile, ProbabilityOutsideZeroToOne) {
    tNormal_distribution n(0, 1);
    const Raised below = Raised_by([&] { n.Quantile(-0.001L); });
    EXPECT_EQ(below.Number, 1302);
    EXPECT_EQ(below.Message, "Argument must not be less than 0");
    const Raised above = Raised_by([&] { n.Quantile(1.001L); });
    EXPECT_EQ(above.Number, 1315);
    EXPECT_EQ(above.Message, "Argument must not be greater than 1");
    EXPECT_THROW(n.Quantile(std::nanl("")), ArithmeticError);
}

TEST(Quantile, StandardNormal) {
    tNormal_distribution n(0, 1);
    // 1.959963984 is quoted cut off at nine decimals (the value is 1.95996398454...).
    EXPECT_NEAR(static_cast<double>(n.Quantile(0.975L)), 1.959963984, 1e-9);
    EXPECT_NEAR(static_cast<double>(n.Quantile(0.025L)), -1.959963984, 1e-9);
    // Compares with more digits than the quoted value, so the tolerance can shrink to 1e-11, twice
    // the 5e-12 step at which the iteration stops.
    EXPECT_NEAR(static_cast<double>(n.Quantile(0.975L)), 1.959963984540054, 1e-11);
    EXPECT_EQ(n.Quantile(0.5L), 0.0L);  // the first midpoint of [-2, 2]
}

// Feeds each quantile back into Cdf, which needs no reference values. t(0.5), t(1) and nct(0.8,1)
// have no mean and nct(1.5,2) has no variance, so the search must also work where it cannot start
// from these moments.
TEST(Quantile, InvertsCdfForEveryDistribution) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<tDistribution>()> make;
    };
    const std::vector<Case> cases = {
        {"normal(0,1)", [] { return std::make_unique<tNormal_distribution>(0, 1); }},
        {"normal(10,4)", [] { return std::make_unique<tNormal_distribution>(10, 4); }},
        {"gamma(0.5,1)", [] { return std::make_unique<tGamma_distribution>(0.5L, 1); }},
        {"gamma(1,2)", [] { return std::make_unique<tGamma_distribution>(1, 2); }},
        {"gamma(2,1)", [] { return std::make_unique<tGamma_distribution>(2, 1); }},
        {"gamma(1000,1)", [] { return std::make_unique<tGamma_distribution>(1000, 1); }},
        {"t(0.5)", [] { return std::make_unique<tT_distribution>(0.5L); }},
        {"t(1)", [] { return std::make_unique<tT_distribution>(1); }},
        {"t(3)", [] { return std::make_unique<tT_distribution>(3); }},
        {"t(98)", [] { return std::make_unique<tT_distribution>(98); }},
        {"t(2000)", [] { return std::make_unique<tT_distribution>(2000); }},
        {"nct(98,1)", [] { return std::make_unique<tNon_central_t_distribution>(98, 1); }},
        {"nct(98,-1)", [] { return std::make_unique<tNon_central_t_distribution>(98, -1); }},
        {"nct(98,25)", [] { return std::make_unique<tNon_central_t_distribution>(98, 25); }},
        {"nct(98,-250)", [] { return std::make_unique<tNon_central_t_distribution>(98, -250); }},
        {"nct(1.5,2)", [] { return std::make_unique<tNon_central_t_distribution>(1.5L, 2); }},
        {"nct(0.8,1)", [] { return std::make_unique<tNon_central_t_distribution>(0.8L, 1); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<tDistribution> d = c.make();
        // Both tails and the median are tried, since skewed cases such as nct(98,25) behave
        // differently on the two sides.
        for (const long double p : {0.001L, 0.025L, 0.5L, 0.975L, 0.999L}) {
            const long double x = d->Quantile(p);
            // The iteration stops when x moves less than 5e-12: Cdf is then within about
            // Density × 5e-12 of p, plus the series' own tolerance.
            EXPECT_NEAR(static_cast<double>(d->Cdf(x)), static_cast<double>(p), 2e-11)
                << c.what << " p=" << static_cast<double>(p);
        }
    }
}

TEST(Quantile, LoopLimitReachedOnlyBySearchesThatCannotMove) {
    // The bracket collapses by rounding: 1e6 + 2e-15 is 1e6 in extended precision, so the
    // upward expansion stays at the mean, where Cdf is 0.5.
    tNormal_distribution narrow(1e6L, 1e-30L);
    // The error is expected although the quantile exists mathematically: about 1e6 + 1.96e-15,
    // which long double cannot tell from 1e6.
    EXPECT_EQ(Raised_by([&] { narrow.Quantile(0.975L); }).Number, QuantileLimitMessage);
    // A quantile beyond the end of the support: for 0.01 degrees of freedom Cdf(2147483647) is
    // about 0.6, so no bracket inside the support reaches 0.975.
    tT_distribution heavy(0.01L);
    // Confirms the premise first. If Cdf reached 0.975 inside the support, the search could
    // succeed and the next check would mean nothing.
    EXPECT_LT(heavy.Cdf(2147483647.0L), 0.975L);
    const Raised r = Raised_by([&] { heavy.Quantile(0.975L); });
    EXPECT_EQ(r.Number, QuantileLimitMessage);
    // No bound is appended here, unlike the texts of the parameter checks.
    EXPECT_EQ(r.Message, "The quantile search did not converge for this probability");
    // A Density a million times the slope of Cdf: every Newton step moves a millionth of the
    // way to the root.
    tCounting_logistic crawling(1e6L);
    // After a thousand such steps about 99.9 % of the distance would still be left, so the loop
    // limit ends the search.
    EXPECT_EQ(Raised_by([&] { crawling.Quantile(0.975L); }).Number, QuantileLimitMessage);
    // The same search with a matching Density ends normally.
    tCounting_logistic logistic;
    // The logistic quantile is ln(p / (1 - p)); for p = 0.975 that is ln(0.975 / 0.025) = ln 39.
    EXPECT_NEAR(static_cast<double>(logistic.Quantile(0.975L)), std::log(39.0), 1e-11);
}

TEST(IntervalProbability, ClampedToTheSupportAndToZeroOne) {
    tGamma_distribution g(2, 1);
    // Both ends lie outside the support and are pulled in to 0 and 2147483647. The result must be
    // exactly 1, not merely close to it.
    EXPECT_EQ(g.Interval_probability(-5, 3e9L), 1.0L);
    tT_distribution t(5);
    EXPECT_EQ(t.Interval_probability(-3e9L, 3e9L), 1.0L);
    tNormal_distribution n(0, 1);
    // Reversed ends would give about -0.68 as a difference of Cdf values; the result is held at 0
    // and no error is raised.
    EXPECT_EQ(n.Interval_probability(1, -1), 0.0L);
    EXPECT_TRUE(Matches_given(n.Interval_probability(-1, 1), "0.6826894921"));
    // A single point has no probability in a continuous distribution, even where Density is
    // positive.
    EXPECT_EQ(n.Point_probability(0.3L), 0.0L);
}

TEST(StandardDeviation, OnlyWhereTheVarianceExists) {
    // The variance of t is nu / (nu - 2) and needs nu > 2, so 2.0 tests the excluded boundary
    // itself.
    for (const long double nu : {2.0L, 1.5L, 0.5L}) {
        tT_distribution t(nu);
        const Raised r = Raised_by([&] { t.Standard_deviation(); });
        EXPECT_EQ(r.Number, 1363);
        EXPECT_EQ(r.Message, "The variance does not exist for these parameters");
    }
    // The non-central form has the same limit: 2 degrees of freedom are not enough.
    tNon_central_t_distribution nct(2, 1);
    EXPECT_EQ(Raised_by([&] { nct.Standard_deviation(); }).Number, 1363);
    tNormal_distribution n(10, 4);
    // The second parameter is the variance, not the standard deviation, so 4 gives 2.
    EXPECT_EQ(n.Standard_deviation(), 2.0L);
}

TEST(NanArguments, AreInvalidOperations) {
    const long double nan = std::nanl("");
    tNormal_distribution n(0, 1);
    tGamma_distribution g(0.5L, 1);
    tT_distribution t(5);
    tNon_central_t_distribution nct(98, 2);
    // A delta of 0 makes this the central case, which is tested beside the one with delta 2.
    tNon_central_t_distribution central(98, 0);
    // The pointers do not own anything; the objects are locals that outlive the loop.
    for (tDistribution* d : std::vector<tDistribution*>{&n, &g, &t, &nct, &central}) {
        EXPECT_THROW(d->Cdf(nan), ArithmeticError);
        EXPECT_THROW(d->Density(nan), ArithmeticError);
        // Clamping by comparison can replace a NaN end with a limit of the support and hide it, so
        // NaN has to be caught for the ends of an interval as well.
        EXPECT_THROW(d->Interval_probability(nan, 1), ArithmeticError);
    }
}

}  // namespace
}  // namespace norav::tests
