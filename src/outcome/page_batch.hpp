#pragma once

// The page's section that scores a whole CSV file with the batch scorer: its captions, the status
// line at each step of a run and the name of the file it downloads.

#include <string>
#include <string_view>

namespace norav {

inline constexpr std::string_view BatchHeading = "Score a CSV file";
inline constexpr std::string_view BatchIntroText =
    "Columns: id, notes and, per measure, its test and retest scores, as for the batch scorer. "
    "The file is read here and never uploaded.";
inline constexpr std::string_view BatchFileCaption = "CSV file";
inline constexpr std::string_view BatchFormatCaption = "Result";
inline constexpr std::string_view BatchCsvFormatCaption = "CSV, one row per person";
inline constexpr std::string_view BatchReportFormatCaption = "Report text";
inline constexpr std::string_view BatchScoreCaption = "Score file";

// The steps of a run that the status line tells.
enum class BatchStep {
    NoFile,        // Score file without a file chosen
    Reading,       // the file is being read
    Scoring,       // scoring has begun; detail: the file's length in bytes
    Progress,      // detail: the progress value's words
    NotScored,     // detail: why
    AllAccepted,   // every row accepted and the result downloaded
    SomeRejected,  // detail: the rejected rows' messages, when any were printed
};

// The status line of a run on the file fileName. With the report format a rejected row has no
// place in the result, so the line says where its message is.
std::string Batch_status_text(BatchStep step, std::string_view fileName, bool report,
                              std::string_view detail);

// The name of the file a run downloads: the input's name without its extension, then what the
// format holds.
std::string Batch_result_file_name(std::string_view fileName, bool report);

}  // namespace norav
