#pragma once
// The rows of entries that the Compute benchmarks and the profile runs share.
#include <array>
#include <cstddef>
#include <random>
#include <vector>

#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav::bench {

using Row = std::array<std::array<double, 2>, MeasureCount>;

inline TScoreVector Scores(const Row& row) {
    TScoreVector s;
    for (int k = 1; k <= MeasureCount; ++k) {
        s.Test[k] = row[static_cast<std::size_t>(k - 1)][0];
        s.Retest[k] = row[static_cast<std::size_t>(k - 1)][1];
    }
    return s;
}

// Everyday entries: retest scores near their predictions.
inline const Row Typical = {{{40, 45}, {20, 30}, {30, 35}, {25, 27}, {50, 55}, {30, 35}, {76, 80}}};
// The corners of the valid ranges with the largest statistics, far from prediction.
inline const Row LowToHigh = {{{0, 80}, {0, 80}, {0, 60}, {0, 60}, {0, 75}, {0, 45}, {0, 120}}};
inline const Row HighToLow = {{{80, 0}, {80, 0}, {60, 0}, {60, 0}, {75, 0}, {45, 0}, {120, 0}}};
// The slowest entry of each measure, as `limit_profile search` finds them over every half-point
// pair of its range and, for Speed of Information Processing, the decimal entries where its
// searches are dearest (test 75 to 85 with retest near 0 in steps of 0.03, 76.5/5.5, 78.41/0.12):
// entries where a step of a search lands within the finer margin of the root and needs a whole
// quantile search, the dearest at the largest statistics (|c| about 204 at 78.41/0.12).
inline const Row Slowest = {
    {{64, 4.5}, {58.5, 0.5}, {34, 0}, {22, 59.5}, {60.5, 27.5}, {40.5, 6.5}, {78.41, 0.12}}};
// The slowest of a grid of whole numbers, a tenth of each range apart, which the README quoted
// before the half-point search.
inline const Row WholeNumberGridSlowest = {
    {{64, 8}, {40, 80}, {24, 24}, {24, 60}, {60, 30}, {36, 0}, {84, 0}}};
// The slowest entries before steps next to the root were screened more finely, for comparison.
inline const Row EarlierSlowest = {
    {{64, 8}, {64, 0}, {30, 60}, {24, 60}, {56, 0}, {40, 4}, {84, 0}}};

// Rows of scores that never repeat (a tenth of a point apart at least), over the whole ranges:
// the distinct rows of the comparison with the peer.
inline std::vector<TScoreVector> Distinct_rows() {
    std::mt19937_64 random(7);
    std::vector<TScoreVector> rows(64);
    for (TScoreVector& row : rows) {
        for (int k = 1; k <= MeasureCount; ++k) {
            std::uniform_int_distribution<int> tenths(0,
                                                      static_cast<int>(Measure(k).MaxScore * 10));
            row.Test[k] = tenths(random) / 10.0;
            row.Retest[k] = tenths(random) / 10.0;
        }
    }
    return rows;
}

}  // namespace norav::bench
