#pragma once

#include <string>

#include "distrib/message_numbers.hpp"

namespace norav {

// The text of an EArgumentError message number. Texts of bound checks end where the bound
// is appended ("Parameter 2 must be greater than " + "0").
std::string Message_text(int number);

}  // namespace norav
