#pragma once

// The remedies the batch scorer's messages offer, in the words of the front ends other than the
// command line (whose words are src/cli's): the R and Python packages name their own arguments
// (for a data frame, which is read already, how to read its file again), and the page names its
// own controls, or what to do with the file.

#include <string>

#include "tables/record_source.hpp"

namespace norav {

enum class FrontEnd { R, Python, Page };

// What a package scored: a file by its path, or a data frame read already.
enum class PackageInput { File, Frame };

// The words to go after the message that the remedy remedies; empty for none.
std::string Remedy_words(const Remedy& remedy, FrontEnd frontEnd,
                         PackageInput input = PackageInput::File);

// What a package built without the workbook reader says of a workbook's path.
std::string No_workbook_words(FrontEnd frontEnd);

}  // namespace norav
