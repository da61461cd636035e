#pragma once

#include <array>

#include "scoring/measure_catalogue.hpp"

namespace norav {

// The scores of one Compute, indexed by measure number. An empty field stands at 50 and sets its
// missing flag; a measure is missing when either of its flags is set.
struct TScoreVector {
    PerMeasure<double> Test{};
    PerMeasure<double> Retest{};
    PerMeasure<bool> TestMissing{};
    PerMeasure<bool> RetestMissing{};

    bool Missing(int k) const { return TestMissing[k] || RetestMissing[k]; }
};

}  // namespace norav
