#pragma once

// The remedies the batch scorer's messages offer, in the words of the front ends other than the
// command line (whose words are src/cli's): the R and Python packages name their own arguments,
// or what to do in the language where the package has none (reading the file with an encoding,
// past lines above the header), and the page names its own controls, or what to do with the file.

#include <string>

#include "tables/record_source.hpp"

namespace norav {

enum class FrontEnd { R, Python, Page };

// The words to go after the message that the remedy remedies; empty for none.
std::string Remedy_words(const Remedy& remedy, FrontEnd frontEnd);

}  // namespace norav
