#pragma once

#include <array>
#include <string_view>

#include "numeric/extended.hpp"
#include "scoring/per_measure.hpp"

namespace norav {

// One measure of the battery: its captions, valid range, normalising exponents and the norms of
// the regression of transformed retest on transformed test scores (normative sample).
struct TMeasure {
    std::string_view EntryCaption;  // worksheet row caption; quoted by the input checks
    std::string_view ReportName;    // begins the measure's result line
    std::string_view RangeName;     // measure word of the out-of-range message
    double MaxScore;                // largest valid raw score; 0 is the smallest for all
    bool TestTransformed;           // false only for Speed of Information Processing
    Extended TestExponent;          // applied to (test + 1) when TestTransformed
    Extended RetestExponent;        // applied to (retest + 1)
    double Slope;
    double Intercept;
    double ResidualSD;
    double TestMean;
    double TestSD;
};

inline constexpr int NormSampleSize = 100;

// The seven measures in the one order used everywhere.
extern const PerMeasure<TMeasure> MeasureCatalogue;

// Measure k, 1-based as the worksheet rows and the report count them.
const TMeasure& Measure(int k);

// Short name for the missing line: ReportName without its " (1 to 5)" suffix.
std::string_view Short_name(const TMeasure& m);

// Key used for the batch scorer's column names (figure_immediate, ..., speed_info).
std::string_view Measure_key(int k);

// Transformed scores of measure k (1-based): Real_power(s + 1, exponent), except the untransformed
// test score of Speed of Information Processing.
double Transformed_test(int k, double test);
double Transformed_retest(int k, double retest);

}  // namespace norav
