#pragma once

#include <array>

#include "scoring/measure_catalogue.hpp"

namespace norav {

// The scores of one Compute, index 0 for measure 1. An empty field stands at 50 and sets its
// missing flag; a measure is missing when either of its flags is set.
struct TScoreVector {
    std::array<double, MeasureCount> Test{};
    std::array<double, MeasureCount> Retest{};
    std::array<bool, MeasureCount> TestMissing{};
    std::array<bool, MeasureCount> RetestMissing{};

    bool Missing(int k) const {  // k 1-based
        return TestMissing[static_cast<std::size_t>(k - 1)] ||
               RetestMissing[static_cast<std::size_t>(k - 1)];
    }
};

}  // namespace norav
