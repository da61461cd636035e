/*
 * Pins the approximations of the t and normal distribution functions and of the inverse normal,
 * including the small errors they carry. Several expected values therefore differ on purpose from
 * the exact mathematical ones, and a more accurate routine would fail here. The normal integral is
 * also checked by its number of trapezoid stages, counted in a replay of its loop that must stay
 * in step with the routine.
 */
#include "numeric/metrics_papers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/arithmetic_error.hpp"
#include "numeric/warning_sink.hpp"

namespace norav::tests {
namespace {

// Records the warnings raised while it lives.
class WarningRecorder {
  public:
    WarningRecorder() {
        // The handler captures this object, so it must be taken out before the object dies.
        // Recorders that overlap have to end in reverse order, or a dead one is put back.
        previous_ = Set_warning_handler([this](const std::string& m) { seen.push_back(m); });
    }
    ~WarningRecorder() { Set_warning_handler(previous_); }
    std::vector<std::string> seen;

  private:
    WarningHandler previous_;
};

// Counts the trapezoid stages that Simpson_normal_integral runs for (0, x), by replaying its loop.
int StagesFor(double x) {
    TrapezoidState state;
    // The huge starting values keep the loop from stopping early. Stage 1 yields (4t + 1e30)/3,
    // about 3.3e29, which stage 2 cannot agree with, so at least 3 stages run.
    long double sPrev = -1e30L, s = 1.0L, t = -1e30L;
    int j = 1;
    while (j <= 20 && std::fabs(s - sPrev) >= 1e-6L * std::fabs(sPrev)) {
        sPrev = s;
        const long double tPrev = t;
        t = Trapezoid_stage(state, j, 0.0, x);
        s = (4.0L * t - tPrev) / 3.0L;
        ++j;
    }
    return j - 1;
}

TEST(StudentTCdf, ReferenceValues) {
    for (int df : {1, 2, 3, 10, 98}) EXPECT_EQ(Student_t_cdf(df, 0.0), 0.5) << df;
    EXPECT_NEAR(Student_t_cdf(1, 1.0), 0.74999999986, 5e-12);
    // The exact value is 0.75, and the routine must keep its shortfall of 1.4e-10.
    EXPECT_NE(Student_t_cdf(1, 1.0), 0.75);
    EXPECT_NEAR(Student_t_cdf(2, 1.0), 0.788675134595, 5e-13);
    EXPECT_NEAR(Student_t_cdf(98, 1.96), 0.97358204806, 5e-12);
    // Symmetric and sign-carrying.
    EXPECT_NEAR(Student_t_cdf(98, -1.96), 1.0 - 0.97358204806, 5e-12);
}

TEST(StudentTCdf, LargeStatisticsReachTheEndsUnclamped) {
    // Above about 9 with 98 degrees of freedom the series is 0 or 1 to the last bit, or a few
    // units outside; never a long way outside.
    for (double t : {10.0, 15.0, 25.0}) {
        EXPECT_NEAR(Student_t_cdf(98, t), 1.0, 1e-14) << t;
        EXPECT_NEAR(Student_t_cdf(98, -t), 0.0, 1e-14) << t;
    }
}

TEST(NormalDensity, TruncatedFactor) {
    EXPECT_EQ(Normal_density(0.0), static_cast<double>(0.39894228L));
}

TEST(NormalCdf, ReferenceValues) {
    EXPECT_NEAR(Normal_cdf(1.96), 0.975002097, 5e-10);
    EXPECT_EQ(StagesFor(1.96), 6);
    // Levels off short of 1 and 0 because of the 8-digit density factor.
    for (double x : {10.0, 40.0, 100.0}) EXPECT_NEAR(Normal_cdf(x), 0.99999999950, 5e-12) << x;
    EXPECT_NEAR(Normal_cdf(-40.0), 5.03e-10, 5e-13);
    // Reflection: the abscissae for -x are the negatives of those for x.
    for (double x : {0.3, 1.0, 1.96, 3.7}) {
        EXPECT_NEAR(Normal_cdf(-x), 1.0 - Normal_cdf(x), 2e-16) << x;
    }
}

TEST(NormalCdf, StageCountsStayWithinTenForModerateArguments) {
    for (double x : {0.01, 0.5, 1.0, 2.5, 5.0, 20.0, 100.0}) {
        const int stages = StagesFor(x);
        EXPECT_GE(stages, 3) << x;
        EXPECT_LE(stages, 10) << x;
    }
}

TEST(NormalCdf, ZeroRunsAllStagesAndWarnsOnce) {
    WarningRecorder recorder;
    // Over an empty interval every estimate from stage 2 on is 0, and the loop's condition 0 >=
    // 1e-6 * 0 stays true, so only the limit of 20 stages ends it.
    EXPECT_EQ(Normal_cdf(0.0), 0.5);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0], "Too many steps");
    EXPECT_EQ(StagesFor(0.0), 20);

    recorder.seen.clear();
    Normal_cdf(1.0);
    EXPECT_TRUE(recorder.seen.empty());
}

TEST(TrapezoidStage, EvaluationCountsAndFirstStage) {
    TrapezoidState state;
    const double t1 = Trapezoid_stage(state, 1, 0.0, 2.0);
    EXPECT_EQ(t1, static_cast<double>(
                      0.5L * 2.0L *
                      (static_cast<long double>(Normal_density(0.0)) + Normal_density(2.0))));
    // After stage j the count is 2^(j-1), the number of midpoints that the next halving adds. The
    // state carries it along, so stages must run in order from 1.
    EXPECT_EQ(state.Stage_point_count, 1);
    Trapezoid_stage(state, 2, 0.0, 2.0);
    EXPECT_EQ(state.Stage_point_count, 2);
    Trapezoid_stage(state, 3, 0.0, 2.0);
    EXPECT_EQ(state.Stage_point_count, 4);
}

TEST(InverseNormal, ReferenceValues) {
    // The exact value is 0, and the approximation leaves this remainder.
    EXPECT_NEAR(Inverse_normal(0.5), 1.49e-8, 5e-11);
    EXPECT_NEAR(Inverse_normal(0.975), 1.9599640, 5e-8);
    EXPECT_NEAR(Inverse_normal(0.025), -1.9599640, 5e-8);
    EXPECT_NEAR(Inverse_normal(0.260802), -0.640876, 5e-6);
}

TEST(InverseNormal, EndsAreArithmeticErrors) {
    EXPECT_THROW(Inverse_normal(0.0), ArithmeticError);
    EXPECT_THROW(Inverse_normal(1.0), ArithmeticError);
    // Just past either end is refused as well: 1.0000000000000002 is the next double above 1.
    EXPECT_THROW(Inverse_normal(-1e-300), ArithmeticError);
    EXPECT_THROW(Inverse_normal(1.0000000000000002), ArithmeticError);
    EXPECT_THROW(Inverse_normal(std::nan("")), ArithmeticError);
}

}  // namespace
}  // namespace norav::tests
