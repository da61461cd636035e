#pragma once

#include "numeric/extended.hpp"

namespace norav {

// Statistics of one measure. Doubles are rounded when stored; the three extended fields keep
// their precision because the confidence-limit search consumes them.
struct TChangeResult {
    double TestX = 0;
    double RetestY = 0;
    double Predicted = 0;
    double PredictionSE = 0;
    double TStat = 0;
    double Probability = 0;
    double PercentLower = 0;
    double ZScore = 0;
    double Tscore = 0;
    Extended StdDiscrepancy = 0;
    Extended LeverageTerm = 0;
    Extended NoncentralStat = 0;
    double DeltaLow = 0;
    double DeltaHigh = 0;
    double TscoreLow = 0;
    double TscoreHigh = 0;
    double PercentLow = 0;
    double PercentHigh = 0;
};

}  // namespace norav
