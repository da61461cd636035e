#pragma once

#include <QString>
#include <optional>

#include "results/change_profile.hpp"

namespace norav {

// Writes a PDF file: the report text as it prints (Report_print_font, one report line per printed
// line, long lines broken, pages filled from the top), then, when there is one, the change profile
// on a page of its own. An empty text with a profile gives the profile page alone.
// The file is written to a temporary name and renamed into place at the end, so a failure leaves
// any earlier file of that name as it was. A file that cannot be written throws FileError (a
// std::runtime_error) naming the path and the file layer's reason.
void Export_pdf(const QString& path, const QString& reportText,
                const std::optional<ChangeProfile>& profile);

// Writes the change profile as an image, PNG or SVG by the file name's suffix (in any case).
// Another suffix, or a file that cannot be written, throws std::runtime_error; as with
// Export_pdf, nothing is left half-written.
void Save_profile_image(const QString& path, const ChangeProfile& profile);

}  // namespace norav
