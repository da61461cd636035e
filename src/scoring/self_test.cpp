/*
 * Runs fixed examples through the computing and formatting code and compares the resulting text
 * exactly, so a changed digit or space counts as a difference. The check stops at the first
 * mismatch or standard exception and returns its description, which Self_test_message places below
 * a fixed explanation.
 */
#include "scoring/self_test.hpp"

#include <exception>

#include "scoring/compute_command.hpp"
#include "scoring/fixed_format.hpp"
#include "scoring/report.hpp"

namespace norav {

const std::vector<SelfTestCase>& Published_examples() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<SelfTestCase> examples = {
        {3, 30, 35,
         " Story Immediate             30        35         44  ( 41 to  46 )         26.08  "
         "(19.45 "
         "to 33.41)",
         "-8.58320", "-4.26941"},
        {2, 20, 30,
         " Figure Delayed              20        30         45  ( 41 to  49 )         31.92  "
         "(18.40 "
         "to 47.57)",
         "", ""},
        {6, 30, 35,
         " Design Learning (1 to 5)    30        35         57  ( 54 to  60 )         74.55  "
         "(64.03 "
         "to 83.60)",
         "", ""},
    };
    return examples;
}

std::optional<std::string> Self_test_failure(const std::vector<SelfTestCase>& cases) {
    for (const SelfTestCase& c : cases) {
        std::string line;
        std::string low;
        std::string high;
        // Formatting stands inside the try too, so its exceptions are also reported as a failed
        // example.
        try {
            const TChangeResult r = Compute_measure(c.Measure, c.Test, c.Retest);
            line = Result_line(c.Measure, c.Test, c.Retest, r);
            low = Format_fixed(r.DeltaLow, 0, 5);
            high = Format_fixed(r.DeltaHigh, 0, 5);
        } catch (const std::exception& e) {
            return "computing the example failed: " + std::string(e.what());
        }
        if (line != c.ReportLine) return "\"" + line + "\" instead of \"" + c.ReportLine + "\"";
        // An empty expected limit is skipped: the second and third examples check only their
        // report line.
        if (!c.DeltaLow.empty() && low != c.DeltaLow) {
            return "lower non-centrality limit " + low + " instead of " + c.DeltaLow;
        }
        if (!c.DeltaHigh.empty() && high != c.DeltaHigh) {
            return "upper non-centrality limit " + high + " instead of " + c.DeltaHigh;
        }
    }
    return std::nullopt;
}

std::string Self_test_message(const std::string& failure) {
    // The '\r' separates the explanation from the failure; the Qt boxes turn it into '\n'.
    return "This build's arithmetic does not reproduce the published results, so it cannot "
           "compute reliable scores.\r" +
           failure;
}

}  // namespace norav
