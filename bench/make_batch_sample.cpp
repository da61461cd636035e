// Writes a CSV input for norav-score: a header and N rows (default 1,000,000) of integer scores
// for all seven measures, as a clinic's data might hold them. Scores cluster around typical
// values and repeat, about 2% of the cells are left empty, and every hundredth row carries a
// quoted note with a comma and a line break. The same seed gives the same file.
//
//   make-batch-sample [ROWS] > sample.csv

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "scoring/measure_catalogue.hpp"

namespace norav {
namespace {

int Clamped_score(std::mt19937_64& random, double mean, double sd, double max) {
    std::normal_distribution<double> normal(mean, sd);
    return static_cast<int>(std::clamp(std::round(normal(random)), 0.0, max));
}

int Write_sample(long rows) {
    std::mt19937_64 random(20240531);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::string line = "id,notes";
    for (int k = 1; k <= MeasureCount; ++k) {
        line +=
            "," + std::string(Measure_key(k)) + "_test," + std::string(Measure_key(k)) + "_retest";
    }
    std::puts(line.c_str());
    for (long row = 1; row <= rows; ++row) {
        line = "S" + std::to_string(row) + ",";
        if (row % 100 == 0) line += "\"clinic " + std::to_string(row % 7) + ", form 2\nretest\"";
        for (int k = 1; k <= MeasureCount; ++k) {
            const double max = Measure(k).MaxScore;
            const int test = Clamped_score(random, 0.6 * max, 0.15 * max, max);
            const int retest = Clamped_score(random, test + 0.05 * max, 0.08 * max, max);
            for (const int score : {test, retest}) {
                line += ',';
                if (uniform(random) >= 0.02) line += std::to_string(score);
            }
        }
        std::puts(line.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace
}  // namespace norav

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    if (rows < 0 || argc > 2) {
        std::fputs("usage: make-batch-sample [ROWS] > sample.csv\n", stderr);
        return 2;
    }
    return norav::Write_sample(rows);
}
