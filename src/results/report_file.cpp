/*
 * Writes the report text to disk in one piece, as converted by Report_file_bytes.
 */
#include "results/report_file.hpp"

#include "outcome/page_worksheet.hpp"
#include "ui/atomic_file.hpp"

namespace norav {

void Save_report_file(const std::filesystem::path& path, std::string_view text) {
    Write_file_atomically(path, Report_file_bytes(text));
}

}  // namespace norav
