// The report lines of a table of entries: the corners and inner points of every range, far-out
// changes and fractional scores, as this program prints them. The same table runs in the build
// whose extended type is double, to show that the printed report does not depend on that width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoring/compute_command.hpp"
#include "scoring/report.hpp"

namespace norav::tests {
namespace {

// One row of the table: the entry to compute and the complete line it must print. The rows are
// written as bare braced lists, so the order of the fields matters; swapping test and retest here
// would still compile and silently exchange the two scores in every row.
struct LineCase {
    // Counted from 1, as in the label at the start of the expected line: 1 is Figure Immediate and
    // 7 is Speed Info Processing.
    int measure;
    // A double, because scores may be fractional. The line shows them rounded to whole numbers,
    // halves away from zero, so 12.5 prints as 13, while the computation receives the unrounded
    // value.
    double test;
    // Rounded for printing in the same way as the test score: 13.25 prints as 13. The last row
    // thus shows 13 and 13 although its two entries differ.
    double retest;
    // The full text with its leading blank and column padding, so a change of spacing fails as
    // surely as a change of digit. A number too wide for its field pushes the rest of the line to
    // the right instead of being cut: the limits -239 and -168 take four characters each, and that
    // line's percentages start two columns later than those after -88 and -52.
    const char* line;
};

// The expected texts are literals and not derived from the code under test, so an intended change
// to the arithmetic or the layout means editing the affected rows by hand. The T score need not
// lie between its limits in these rows: measure 7 with 0 and 120 prints 142 beside 155 to 193. A
// check that assumes the limits enclose the score would reject valid rows.
TEST(ReportTable, EveryEntryPrintsItsLine) {
    // Six rows for each of the seven measures, then six extra ones, 48 in all. The six are the
    // four corners of the range, half the maximum with a retest 3 points higher, and a third of
    // the maximum twice, fractions dropped: for a maximum of 80 these are 40 and 43, then 26 and
    // 26. Among the extra rows, 76 and 76.1 on measure 7 must print the same line, as the added
    // tenth is too small to show in any column.
    const std::vector<LineCase> cases = {
        {1, 0, 0,
         " Figure Immediate             0         0         39  ( 32 to  44 )         12.65  (3.73 "
         "to 27.28)"},
        {1, 0, 80,
         " Figure Immediate             0        80         95  ( 90 to 108 )        100.00  "
         "(100.00 to 100.00)"},
        {1, 80, 0,
         " Figure Immediate            80         0          3  ( -9 to   7 )          0.00  (0.00 "
         "to 0.00)"},
        {1, 80, 80,
         " Figure Immediate            80        80         60  ( 56 to  65 )         83.84  "
         "(71.25 to 92.89)"},
        {1, 40, 43,
         " Figure Immediate            40        43         45  ( 41 to  49 )         31.83  "
         "(19.25 to 46.23)"},
        {1, 26, 26,
         " Figure Immediate            26        26         40  ( 35 to  45 )         16.58  (6.51 "
         "to 31.08)"},
        {2, 0, 0,
         " Figure Delayed               0         0         38  ( 32 to  43 )         12.08  (3.91 "
         "to 25.14)"},
        {2, 0, 80,
         " Figure Delayed               0        80        103  ( 99 to 118 )        100.00  "
         "(100.00 to 100.00)"},
        {2, 80, 0,
         " Figure Delayed              80         0         -4  (-18 to   0 )          0.00  (0.00 "
         "to 0.00)"},
        {2, 80, 80,
         " Figure Delayed              80        80         62  ( 58 to  66 )         87.72  "
         "(78.23 to 94.43)"},
        {2, 40, 43,
         " Figure Delayed              40        43         46  ( 43 to  48 )         33.09  "
         "(23.74 to 43.29)"},
        {2, 26, 26,
         " Figure Delayed              26        26         40  ( 35 to  43 )         14.76  (7.10 "
         "to 25.18)"},
        {3, 0, 0,
         " Story Immediate              0         0         44  ( 36 to  50 )         26.37  (8.48 "
         "to 51.24)"},
        {3, 0, 60,
         " Story Immediate              0        60        110  (108 to 132 )        100.00  "
         "(100.00 to 100.00)"},
        {3, 60, 0,
         " Story Immediate             60         0         -8  (-28 to  -5 )          0.00  (0.00 "
         "to 0.00)"},
        {3, 60, 60,
         " Story Immediate             60        60         60  ( 53 to  67 )         83.49  "
         "(63.62 to 95.68)"},
        {3, 30, 33,
         " Story Immediate             30        33         41  ( 38 to  43 )         17.65  "
         "(12.05 to 24.20)"},
        {3, 20, 20,
         " Story Immediate             20        20         35  ( 31 to  38 )          6.42  (2.87 "
         "to 11.64)"},
        {4, 0, 0,
         " Story Delayed                0         0         43  ( 37 to  49 )         24.07  (9.06 "
         "to 44.59)"},
        {4, 0, 60,
         " Story Delayed                0        60        115  (114 to 139 )        100.00  "
         "(100.00 to 100.00)"},
        {4, 60, 0,
         " Story Delayed               60         0        -15  (-41 to -15 )          0.00  (0.00 "
         "to 0.00)"},
        {4, 60, 60,
         " Story Delayed               60        60         56  ( 49 to  64 )         72.16  "
         "(45.18 to 91.61)"},
        {4, 30, 33,
         " Story Delayed               30        33         41  ( 38 to  43 )         18.23  "
         "(12.24 to 25.26)"},
        {4, 20, 20,
         " Story Delayed               20        20         35  ( 32 to  38 )          6.60  (3.25 "
         "to 11.32)"},
        {5, 0, 0,
         " List Learning (1 to 5)       0         0         34  ( 26 to  40 )          5.63  (0.90 "
         "to 15.96)"},
        {5, 0, 75,
         " List Learning (1 to 5)       0        75        115  (114 to 139 )        100.00  "
         "(100.00 to 100.00)"},
        {5, 75, 0,
         " List Learning (1 to 5)      75         0        -25  (-54 to -27 )          0.00  (0.00 "
         "to 0.00)"},
        {5, 75, 75,
         " List Learning (1 to 5)      75        75         53  ( 48 to  58 )         61.79  "
         "(41.59 to 79.76)"},
        {5, 37, 40,
         " List Learning (1 to 5)      37        40         49  ( 45 to  52 )         44.41  "
         "(30.08 to 59.32)"},
        {5, 25, 25,
         " List Learning (1 to 5)      25        25         41  ( 35 to  46 )         18.19  (7.08 "
         "to 34.03)"},
        {6, 0, 0,
         " Design Learning (1 to 5)     0         0         43  ( 37 to  48 )         24.87  "
         "(10.47 to 43.87)"},
        {6, 0, 45,
         " Design Learning (1 to 5)     0        45         88  ( 83 to  99 )         99.99  "
         "(99.95 to 100.00)"},
        {6, 45, 0,
         " Design Learning (1 to 5)    45         0         12  (  3 to  16 )          0.01  (0.00 "
         "to 0.04)"},
        {6, 45, 45,
         " Design Learning (1 to 5)    45        45         57  ( 53 to  61 )         76.68  "
         "(63.35 to 87.42)"},
        {6, 22, 25,
         " Design Learning (1 to 5)    22        25         49  ( 44 to  53 )         44.40  "
         "(28.37 to 61.15)"},
        {6, 15, 15,
         " Design Learning (1 to 5)    15        15         44  ( 39 to  49 )         28.20  "
         "(13.54 to 46.41)"},
        {7, 0, 0,
         " Speed Info Processing        0         0        -40  (-88 to -52 )          0.00  (0.00 "
         "to 0.00)"},
        {7, 0, 120,
         " Speed Info Processing        0       120        142  (155 to 193 )        100.00  "
         "(100.00 to 100.00)"},
        {7, 120, 0,
         " Speed Info Processing      120         0        -89  (-239 to -168 )          0.00  "
         "(0.00 to 0.00)"},
        {7, 120, 120,
         " Speed Info Processing      120       120         41  ( 36 to  45 )         18.26  (7.87 "
         "to 32.59)"},
        {7, 60, 63,
         " Speed Info Processing       60        63         47  ( 45 to  50 )         39.20  "
         "(29.85 to 49.04)"},
        {7, 40, 40,
         " Speed Info Processing       40        40         35  ( 30 to  39 )          6.91  (2.43 "
         "to 14.21)"},
        {7, 76, 0,
         " Speed Info Processing       76         0        -77  (-183 to -126 )          0.00  "
         "(0.00 to 0.00)"},
        {7, 118, 0,
         " Speed Info Processing      118         0        -88  (-237 to -166 )          0.00  "
         "(0.00 to 0.00)"},
        {7, 0, 110,
         " Speed Info Processing        0       110        137  (147 to 183 )        100.00  "
         "(100.00 to 100.00)"},
        {3, 20, 10,
         " Story Immediate             20        10         27  ( 22 to  30 )          0.97  (0.23 "
         "to 2.48)"},
        {7, 76.1, 0,
         " Speed Info Processing       76         0        -77  (-183 to -126 )          0.00  "
         "(0.00 to 0.00)"},
        {1, 12.5, 13.25,
         " Figure Immediate            13        13         39  ( 33 to  44 )         13.72  (4.36 "
         "to 28.53)"},
    };
    // The rows are independent of one another. The check inside is an EXPECT, so a mismatch does
    // not end the loop, and one run lists all the rows that a change has affected.
    for (const LineCase& c : cases) {
        // Computed afresh from the unrounded entries, through the overload that takes no scratch,
        // so no row can influence the next.
        const TChangeResult r = Compute_measure(c.measure, c.test, c.retest);
        // The entries are passed along with the result because the line prints both. The message
        // repeats them, since every failure in this loop is reported at the same source line and
        // the rounded scores in the text do not always identify the row: 76 and 76.1 look alike
        // there.
        EXPECT_EQ(Result_line(c.measure, c.test, c.retest, r), c.line)
            << "measure " << c.measure << ", " << c.test << " / " << c.retest;
    }
}

}  // namespace
}  // namespace norav::tests
