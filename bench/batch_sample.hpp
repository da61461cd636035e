#pragma once

// The reproducible batch-scorer input of make-batch-sample and batch_bench: a header and rows of
// integer scores for all seven measures, clustered around typical values so that they repeat,
// about 2% of the cells empty, and every hundredth row with a quoted note holding a comma and a
// line break. The same seed gives the same lines.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "scoring/measure_catalogue.hpp"

namespace norav {

inline int Clamped_score(std::mt19937_64& random, double mean, double sd, double max) {
    std::normal_distribution<double> normal(mean, sd);
    return static_cast<int>(std::clamp(std::round(normal(random)), 0.0, max));
}

// Calls line(text) for the header and each row, without the line end.
template <class LineSink>
void Write_batch_sample(long rows, LineSink line) {
    std::mt19937_64 random(20240531);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::string text = "id,notes";
    for (int k = 1; k <= MeasureCount; ++k) {
        text +=
            "," + std::string(Measure_key(k)) + "_test," + std::string(Measure_key(k)) + "_retest";
    }
    line(text);
    for (long row = 1; row <= rows; ++row) {
        text = "S" + std::to_string(row) + ",";
        if (row % 100 == 0) text += "\"clinic " + std::to_string(row % 7) + ", form 2\nretest\"";
        for (int k = 1; k <= MeasureCount; ++k) {
            const double max = Measure(k).MaxScore;
            const int test = Clamped_score(random, 0.6 * max, 0.15 * max, max);
            const int retest = Clamped_score(random, test + 0.05 * max, 0.08 * max, max);
            for (const int score : {test, retest}) {
                text += ',';
                if (uniform(random) >= 0.02) text += std::to_string(score);
            }
        }
        line(text);
    }
}

}  // namespace norav
