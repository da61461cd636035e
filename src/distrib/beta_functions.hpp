#pragma once

#include "numeric/extended.hpp"

namespace norav {

// ln Γ(a + b), ln Γ(a) and ln Γ(b) for one pair of shapes. A caller that evaluates I_x(a, b) at
// many x with the same shapes computes them once; the result is the same to the last bit.
struct tBeta_log_gammas {
    Extended Of_sum = 0.0_x;
    Extended Of_a = 0.0_x;
    Extended Of_b = 0.0_x;
};

// The three values for shapes a and b; raises ArithmeticError where Ln_gamma does.
tBeta_log_gammas Beta_log_gammas(Extended a, Extended b);

// Continued fraction of the incomplete beta function, evaluated two terms per round.
Extended Beta_cont_fraction(Extended x, Extended a, Extended b);

// Regularised incomplete beta function I_x(a, b). The arguments are not validated: x <= 0
// gives 0, x >= 1 gives 1, and any arithmetic failure on the way gives 1.
Extended Incomplete_beta(Extended x, Extended a, Extended b);

// The same with ln Γ(a + b), ln Γ(a) and ln Γ(b) supplied by the caller. If computing them
// failed, the caller must take 1 as the result instead, as Incomplete_beta does.
Extended Incomplete_beta(Extended x, Extended a, Extended b, const tBeta_log_gammas& log_gammas);

}  // namespace norav
