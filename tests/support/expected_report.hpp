#pragma once

// The report's fixed texts and the result lines of the worked examples, written out once for
// every test that compares report text.

#include <array>
#include <string>

#include "scoring/per_measure.hpp"

namespace norav::tests {

inline const std::string HyphenRule(101, '-');
inline const std::string UnderscoreRule(101, '_');
inline const std::string ColumnHeader =
    " Measure                    Test     Retest      T score ( 95% CI )         Percent lower "
    "( 95% CI )  ";
inline const std::string MissingColumns =
    "--        --         --    --     --             --     --       --";

// The missing line of each measure.
inline const PerMeasure<std::string> MissingLines(std::array<std::string, MeasureCount>{
    " Figure Immediate            " + MissingColumns,
    " Figure Delayed              " + MissingColumns,
    " Story Immediate             " + MissingColumns,
    " Story Delayed               " + MissingColumns,
    " List Learning               " + MissingColumns,
    " Design Learning             " + MissingColumns,
    " Speed Info Processing       " + MissingColumns,
});

// Result lines of the worked examples: measure, test and retest in the name.
inline const std::string StoryImmediate30And35 =
    " Story Immediate             30        35         44  ( 41 to  46 )         26.08  (19.45 to "
    "33.41)";
inline const std::string FigureDelayed20And30 =
    " Figure Delayed              20        30         45  ( 41 to  49 )         31.92  (18.40 to "
    "47.57)";
inline const std::string StoryImmediate20And10 =
    " Story Immediate             20        10         27  ( 22 to  30 )          0.97  (0.23 to "
    "2.48)";
inline const std::string DesignLearning30And35 =
    " Design Learning (1 to 5)    30        35         57  ( 54 to  60 )         74.55  (64.03 to "
    "83.60)";

}  // namespace norav::tests
