/*
 * Puts a row's report together from text rendered at two times: the separator, missing-measure
 * lines and foot once in the constructor, the head afresh for each row. Nothing changes the object
 * after construction, so one assembler serves row after row.
 */
#include "batch/report_assembly.hpp"

#include "scoring/report.hpp"

namespace norav {

namespace {

void Append_line(std::string& out, const std::string& line) {
    out += line;
    out.push_back('\n');
}

}  // namespace

ReportAssembler::ReportAssembler() : separator_(Report_separator() + "\n") {
    for (int k = 1; k <= MeasureCount; ++k) {
        missingLines_[k] = Missing_line(k) + "\n";
    }
    for (const std::string& line : Report_foot()) Append_line(foot_, line);
}

std::string ReportAssembler::Result_line(int k, double test, double retest,
                                         const TChangeResult& result) const {
    // The qualifier is needed: a bare Result_line would find this member, which hides the free
    // function.
    return norav::Result_line(k, test, retest, result);
}

void ReportAssembler::Append_report(std::string& out, const TScoreVector& scores,
                                    const PerMeasure<const std::string*>& resultLines,
                                    const std::vector<std::string>& noteLines) const {
    for (const std::string& line : Report_head(noteLines)) Append_line(out, line);
    for (int k = 1; k <= MeasureCount; ++k) {
        if (scores.Missing(k)) {
            out += missingLines_[k];
        } else {
            // The pointer must be set for each measure that is not missing.
            Append_line(out, *resultLines[k]);
        }
    }
    out += foot_;
}

}  // namespace norav
