#pragma once

#include <string>

namespace norav {

// A failed read or write, with the system's reason when there is one.
std::string With_reason(std::string message, int error);

}  // namespace norav
