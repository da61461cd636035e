#pragma once

// The search for a confidence limit as the method states it: bracketing by doublings from
// (-1, 1), then bisection. How each step is decided lies elsewhere (limit_decision.hpp).

#include "numeric/extended.hpp"
#include "scoring/confidence_limits.hpp"

namespace norav {

inline constexpr Extended BisectionTolerance = 0.000001_x;

// The search's walk: bracketing by doublings from (-1, 1), then bisection until the bracket is
// narrower than the tolerance; returns the last midpoint. Steps ask `compare` where c lies
// against the p-quantile at the non-centrality last moved to. A bracketing move sets the
// parameters at once (it may fail there, as it must); a midpoint lies between two
// non-centralities already accepted, so `compare` may set it only when the step is evaluated.
template <class Compare>
Extended Walk(Compare& compare, LimitSearchTrace* trace) {
    Extended lo = -1.0_x;
    Extended hi = 1.0_x;
    compare.Move_to(hi);
    // Upward: the non-centrality takes 1, 2, 4, ... with lo one step behind.
    while (compare.Above()) {
        lo = hi;
        hi = 2.0_x * hi;
        if (trace) trace->BracketMoves.push_back(hi);
        compare.Move_to(hi);
    }
    // Downward only when the upward bracketing never advanced.
    if (lo < 0.0_x) {
        compare.Move_to(lo);
        while (compare.Below()) {
            hi = lo;
            lo = 2.0_x * lo;
            if (trace) trace->BracketMoves.push_back(lo);
            compare.Move_to(lo);
        }
    }
    if (trace) {
        trace->BracketLo = lo;
        trace->BracketHi = hi;
    }
    Extended mid;
    do {
        if (trace) ++trace->BisectionSteps;
        mid = (hi + lo) / 2.0_x;
        compare.Move_within(mid);
        if (compare.At_or_below()) {
            hi = mid;
        } else {
            lo = mid;
        }
    } while (!(hi - lo < BisectionTolerance));
    if (trace) {
        trace->FinalLo = lo;
        trace->FinalHi = hi;
    }
    return mid;
}

}  // namespace norav
