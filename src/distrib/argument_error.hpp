#pragma once

#include <stdexcept>
#include <string>

namespace norav {

// The distribution library's exception for an invalid argument or parameter. The message number
// selects the text (see Message_text); bound checks append the offending bound to it.
class EArgumentError : public std::runtime_error {
  public:
    EArgumentError(int number, const std::string& message);

    int Number() const noexcept { return number_; }

  private:
    int number_;
};

}  // namespace norav
