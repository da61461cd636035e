/*
 * Holds the constant table of the battery's measures and the lookups that read it by measure
 * number. A row's position ties number k to its captions, range, exponents and norms, so the order
 * of the rows must stay fixed. The score transforms fetch their row through Measure, add one to
 * the raw score, raise it to the row's exponent in extended precision and round to double only at
 * the end.
 */
#include "scoring/measure_catalogue.hpp"

#include <stdexcept>

#include "numeric/extended.hpp"
#include "numeric/power.hpp"

namespace norav {

// Exponents are extended constants; the five norms are doubles, each as the shortest decimal
// that reproduces it.
const PerMeasure<TMeasure> MeasureCatalogue(std::array<TMeasure, MeasureCount>{{
    {"Figure Immediate Recall raw score :", "Figure Immediate", "Figure", 80, true, 2.208_x,
     2.2163_x, 0.662, 3319.58, 2774.03552, 9497.1459, 3529.75011},
    {"Figure Delayed Recall raw score :", "Figure Delayed", "Figure", 80, true, 1.4231_x, 1.6755_x,
     2.006, 269.521, 221.99162, 314.4949, 128.68389},
    {"Story Immediate Recall raw score :", "Story Immediate", "Story", 60, true, 0.9239_x, 1.6797_x,
     17.788, 70.151, 129.17624, 23.3027, 6.57795},
    {"Story Delayed Recall raw score :", "Story Delayed", "Story", 60, true, 0.9943_x, 1.5677_x,
     8.98, 47.123, 74.64703, 26.6055, 9.03786},
    {"List Learning, SUM of trials 1 to 5 :", "List Learning (1 to 5)", "List Learning", 75, true,
     1.9229_x, 1.5987_x, 0.193, 183.798, 108.61734, 2313.3601, 743.91832},
    {"Design Learning, SUM of trials 1 to 5 :", "Design Learning (1 to 5)", "Design Learning", 45,
     true, 2.7444_x, 2.6446_x, 0.476, 3674.783, 5200.07847, 21969.125, 8569.4193},
    {"Speed of Information Processing adjusted score :", "Speed Info Processing", "SoIP", 120,
     false, 0.0_x, 0.3514_x, 0.02, 3.162, 0.18002, 76.1155, 20.60117},
}});

const TMeasure& Measure(int k) { return MeasureCatalogue[k]; }

std::string_view Short_name(const TMeasure& m) {
    constexpr std::string_view suffix = " (1 to 5)";
    std::string_view name = m.ReportName;
    if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
        // The view shrinks without copying, so it still points into the text behind ReportName.
        name.remove_suffix(suffix.size());
    }
    return name;
}

std::string_view Measure_key(int k) {
    // Only position links these keys to the catalogue rows, so a reordering must be made in both.
    static constexpr PerMeasure<std::string_view> keys(std::array<std::string_view, MeasureCount>{
        "figure_immediate", "figure_delayed", "story_immediate", "story_delayed", "list_learning",
        "design_learning", "speed_info"});
    return keys[k];
}

double Transformed_test(int k, double test) {
    const TMeasure& m = Measure(k);
    // Returning here leaves the row's 0.0 exponent unused.
    if (!m.TestTransformed) return test;
    return static_cast<double>(Real_power(static_cast<Extended>(test) + 1.0_x, m.TestExponent));
}

double Transformed_retest(int k, double retest) {
    const TMeasure& m = Measure(k);
    // No branch is needed: the speed measure's retest is transformed too, with exponent 0.3514.
    return static_cast<double>(Real_power(static_cast<Extended>(retest) + 1.0_x, m.RetestExponent));
}

}  // namespace norav
