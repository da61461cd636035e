#include "outcome/page_batch.hpp"

namespace norav {

std::string Batch_status_text(BatchStep step, std::string_view fileName, bool report,
                              std::string_view detail) {
    const std::string file(fileName);
    const std::string more(detail);
    switch (step) {
        case BatchStep::NoFile:
            return "Choose a CSV file first.";
        case BatchStep::Reading:
            return "Reading " + file + "\u2026";
        case BatchStep::Scoring:
            return "Scoring " + file + " (" + more + " bytes)\u2026";
        case BatchStep::Progress:
            return "Scoring " + file + ": " + more;
        case BatchStep::NotScored:
            return "Not scored: " + more;
        case BatchStep::AllAccepted:
            return "Scored " + file + ": every row accepted; the result was downloaded.";
        case BatchStep::SomeRejected: {
            std::string text =
                report ? "Scored " + file +
                             ": some rows were rejected (listed below); the report of the "
                             "others was downloaded."
                       : "Scored " + file +
                             ": some rows were rejected (see the result); it was downloaded.";
            if (!more.empty()) text += "\n" + more;
            return text;
        }
    }
    return {};
}

std::string Batch_result_file_name(std::string_view fileName, bool report) {
    const std::size_t dot = fileName.rfind('.');
    const std::string_view base =
        dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
    return std::string(base) + (report ? "-report.txt" : "-scored.csv");
}

}  // namespace norav
