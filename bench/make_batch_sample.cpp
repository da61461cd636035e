// Writes a CSV input for norav-score: a header and N rows (default 1,000,000) of integer scores
// for all seven measures, as a clinic's data might hold them. Scores cluster around typical
// values and repeat, about 2% of the cells are left empty, and every hundredth row carries a
// quoted note with a comma and a line break. The same seed gives the same file.
//
//   make-batch-sample [ROWS] > sample.csv

#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch_sample.hpp"

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    if (rows < 0 || argc > 2) {
        std::fputs("usage: make-batch-sample [ROWS] > sample.csv\n", stderr);
        return 2;
    }
    norav::Write_batch_sample(rows, [](const std::string& line) { std::puts(line.c_str()); });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
