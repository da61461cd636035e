#pragma once

#include <exception>
#include <string>

#include "batch/diagnostic.hpp"

namespace norav {

// An error's message as a front end gives it: an InputError's remedy said after it in words.
std::string Error_text(const std::exception& error, const RemedyWording& words);

}  // namespace norav
