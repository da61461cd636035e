#pragma once

#include <exception>
#include <string>

#include "tables/record_source.hpp"

namespace norav {

// What the batch scorer's messages say after an input error to remedy it, in the names of its
// options (which the page and the packages give their own controls too); empty for none.
std::string Remedy_words(const Remedy& remedy);

// An error's message as the batch scorer gives it: an InputError's remedy said after it.
std::string Error_text(const std::exception& error);

}  // namespace norav
