/*
 * Adds the system's text for a nonzero error number to a message.
 */
#include "tables/with_reason.hpp"

#include <system_error>

namespace norav {

std::string With_reason(std::string message, int error) {
    if (error != 0) message.append(": ").append(std::generic_category().message(error));
    return message;
}

}  // namespace norav
