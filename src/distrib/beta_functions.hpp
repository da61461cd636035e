#pragma once

namespace norav {

// ln Γ(a + b), ln Γ(a) and ln Γ(b) for one pair of shapes. A caller that evaluates I_x(a, b) at
// many x with the same shapes computes them once; the result is the same to the last bit.
struct tBeta_log_gammas {
    long double Of_sum = 0.0L;
    long double Of_a = 0.0L;
    long double Of_b = 0.0L;
};

// The three values for shapes a and b; raises ArithmeticError where Ln_gamma does.
tBeta_log_gammas Beta_log_gammas(long double a, long double b);

// Continued fraction of the incomplete beta function, evaluated two terms per round.
long double Beta_cont_fraction(long double x, long double a, long double b);

// Regularised incomplete beta function I_x(a, b). The arguments are not validated: x <= 0
// gives 0, x >= 1 gives 1, and any arithmetic failure on the way gives 1.
long double Incomplete_beta(long double x, long double a, long double b);

// The same with ln Γ(a + b), ln Γ(a) and ln Γ(b) supplied by the caller. If computing them
// failed, the caller must take 1 as the result instead, as Incomplete_beta does.
long double Incomplete_beta(long double x, long double a, long double b,
                            const tBeta_log_gammas& log_gammas);

}  // namespace norav
