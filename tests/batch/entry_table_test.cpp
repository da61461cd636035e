/*
 * Compares the table of whole-number entries with direct computation. Computer_with_table puts an
 * EntryTable in front of a fallback, here Counting, whose call count shows which of the two
 * answered. The tests cover entries the table holds, entries it must pass on, and the encoding of
 * its values to bytes and back.
 */
#include "batch/entry_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/compute_command.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/per_measure.hpp"

namespace norav::tests {
namespace {

// Every field, exactly (long double padding rules out comparing the bytes).
void Expect_same(const TChangeResult& a, const TChangeResult& b, const std::string& where) {
    // Widening to long double loses nothing, so equal lists mean equal values. A NaN in either
    // result fails the comparison, even against another NaN.
    const auto fields = [](const TChangeResult& r) {
        return std::vector<long double>{
            r.TestX,        r.RetestY,        r.Predicted,  r.PredictionSE, r.TStat,
            r.Probability,  r.PercentLower,   r.ZScore,     r.Tscore,       r.StdDiscrepancy,
            r.LeverageTerm, r.NoncentralStat, r.DeltaLow,   r.DeltaHigh,    r.TscoreLow,
            r.TscoreHigh,   r.PercentLow,     r.PercentHigh};
    };
    EXPECT_EQ(fields(a), fields(b)) << where;
}

// Computed on first use and then shared by the tests, which copy it before changing a value.
const std::vector<std::int32_t>& Table_values() {
    static const std::vector<std::int32_t> values = Compute_entry_table(4);
    return values;
}

// A stand-in for the searches that says it was asked.
struct Counting {
    // A pointer, so that copies of this object all add to the test's own counter.
    int* Calls;
    TChangeResult operator()(int k, double test, double retest) const {
        ++*Calls;
        return Compute_measure(k, test, retest);
    }
};

TEST(EntryTable, GivesWhatAComputationGivesBitForBit) {
    const EntryTable table(Table_values());
    int calls = 0;
    const MeasureComputer computer = Computer_with_table(table, Counting{&calls});
    int checked = 0;
    for (int k = 1; k <= MeasureCount; ++k) {
        const int max = static_cast<int>(Measure(k).MaxScore);
        // The corners and a spread of the rest (every entry would take a few seconds).
        for (int test = 0; test <= max; ++test) {
            for (int retest = 0; retest <= max; ++retest) {
                const bool corner = (test == 0 || test == max) && (retest == 0 || retest == max);
                // The multiplier shifts the sampled retests from row to row: test 1 takes retests
                // 8, 21 and so on (31 + 8 = 39 = 3 * 13), test 2 takes 3, 16 and so on (62 + 3 =
                // 65).
                if (!corner && (test * 31 + retest) % 13 != 0) continue;
                Expect_same(
                    computer(k, test, retest), Compute_measure(k, test, retest),
                    std::to_string(k) + " " + std::to_string(test) + " " + std::to_string(retest));
                ++checked;
            }
        }
    }
    // Keeps the test from passing on a sample that has shrunk to almost nothing.
    EXPECT_GT(checked, 3000);
    EXPECT_EQ(calls, 0) << "every whole-number entry is in the table";
}

TEST(EntryTable, LeavesEveryOtherEntryToTheComputation) {
    const EntryTable table(Table_values());
    int calls = 0;
    const MeasureComputer computer = Computer_with_table(table, Counting{&calls});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double max = Measure(1).MaxScore;
    struct Case {
        double Test;
        double Retest;
    };
    // Fractions, a negative score, scores one above the maximum, NaN, and a number far beyond the
    // range of an int.
    for (const Case c : {Case{12.5, 10}, Case{10, 0.1}, Case{-1, 3}, Case{max + 1, 3},
                         Case{3, max + 1}, Case{nan, 3}, Case{1e300, 3}}) {
        // Counting adds to the count before it computes, so a case that throws still shows as one
        // call.
        const int before = calls;
        try {
            computer(1, c.Test, c.Retest);
        } catch (const std::exception&) {
            // Out of range may be refused by the computation; it was asked all the same.
        }
        EXPECT_EQ(calls, before + 1) << c.Test << " " << c.Retest;
    }
    // Measures are numbered from 1 to MeasureCount, so the numbers just outside find nothing.
    // Negative zero counts as score 0, and the maximum itself is still in the table.
    EXPECT_FALSE(table.Noncentralities(0, 1, 1));
    EXPECT_FALSE(table.Noncentralities(MeasureCount + 1, 1, 1));
    EXPECT_TRUE(table.Noncentralities(1, -0.0, max));
}

TEST(EntryTable, AnEntryMarkedAbsentIsComputedAndATableOfAnotherSizeRefused) {
    std::vector<std::int32_t> values = Table_values();
    // An entry takes two values, and both are marked here.
    values[0] = values[1] = EntryTableAbsent;  // measure 1 at 0 and 0
    const EntryTable table(values);
    EXPECT_FALSE(table.Noncentralities(1, 0, 0));
    int calls = 0;
    Expect_same(Computer_with_table(table, Counting{&calls})(1, 0, 0), Compute_measure(1, 0, 0),
                "1 0 0");
    EXPECT_EQ(calls, 1);
    values.pop_back();
    EXPECT_THROW(EntryTable{values}, std::invalid_argument);
}

TEST(EntryTable, ComesBackFromItsFewBytesExactlyAndRefusesBytesCutOrRunningOn) {
    std::vector<std::int32_t> values = Table_values();
    values[5] = EntryTableAbsent;  // a value far from its neighbours
    const std::string bytes = Encode_entry_table(values);
    // Unencoded, a value takes four bytes.
    EXPECT_LT(bytes.size(), values.size() * 2) << "about two bytes a value or less";
    const auto as_bytes = [](std::string_view text) {
        return std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    EXPECT_EQ(Decode_entry_table(as_bytes(bytes)), values);
    // One byte missing from the front, then one zero byte too many at the end. The span only
    // points at its text; the temporary string in the second call lives until that call is over.
    EXPECT_THROW(Decode_entry_table(as_bytes(std::string_view(bytes).substr(1))),
                 std::invalid_argument);
    EXPECT_THROW(Decode_entry_table(as_bytes(bytes + '\0')), std::invalid_argument);
}

}  // namespace
}  // namespace norav::tests
