#pragma once

#include <QDateTime>
#include <array>
#include <string>
#include <vector>

#include "results/change_profile.hpp"
#include "scoring/change_result.hpp"
#include "scoring/score_vector.hpp"

namespace norav::tests {

// The records of one Compute, built by hand: every measure entered with plain results, then the
// cases under test adjusted.
struct ComputeSample {
    TScoreVector scores;
    PerMeasure<TChangeResult> results;

    ComputeSample() {
        scores.Test.fill(10);
        scores.Retest.fill(10);
        for (TChangeResult& r : results) {
            r.Tscore = 50;
            r.TscoreLow = 46.1;
            r.TscoreHigh = 53.9;
        }
    }
    void Set(int k, double t, double low, double high) {
        TChangeResult& r = results[k];
        r.Tscore = t;
        r.TscoreLow = low;
        r.TscoreHigh = high;
    }
    void Set_missing(int k, bool test, bool retest) {
        scores.TestMissing[k] = test;
        scores.RetestMissing[k] = retest;
    }
};

inline QDateTime Sample_time() { return {QDate(2024, 3, 7), QTime(14, 5, 9)}; }

// Story Immediate at test 30 and retest 35 (T 43.59, limits 41.38 to 45.71), two measures not
// entered and the others spread over the axis.
inline ComputeSample Sample_measures() {
    ComputeSample c;
    c.Set_missing(1, false, true);
    c.Set(2, 45.3, 41.0, 49.1);
    c.Set(3, 43.59, 41.38, 45.71);
    c.Set_missing(4, true, false);
    c.Set(6, 56.6, 53.6, 60.2);
    c.Set(7, 27.2, 22.4, 30.1);
    return c;
}

inline ChangeProfile Sample_profile(const std::vector<std::string>& notes = {"Case 17, retest"}) {
    const ComputeSample c = Sample_measures();
    return Make_change_profile(c.scores, c.results, notes, Sample_time());
}

}  // namespace norav::tests
