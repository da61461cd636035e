#pragma once

#include <string>

#include "distrib/argument_error.hpp"

namespace norav::tests {

// What an EArgumentError raised by f says: its number (0 when f raises none) and message.
struct Raised {
    int Number = 0;
    std::string Message;
};

template <class F>
Raised Raised_by(F f) {
    try {
        f();
    } catch (const EArgumentError& e) {
        return {e.Number(), e.what()};
    }
    return {};
}

}  // namespace norav::tests
