#pragma once

#include <stdexcept>
#include <string>

namespace norav {

// Reading or writing failed; Reason is the system's error number taken where it failed (0 for
// none), so that no one reads errno after the throw.
class ReadError : public std::runtime_error {
  public:
    ReadError(const std::string& what, int reason) : std::runtime_error(what), reason_(reason) {}
    int Reason() const { return reason_; }

  private:
    int reason_;
};

// A failed read or write, with the system's reason when there is one.
std::string With_reason(std::string message, int error);

}  // namespace norav
