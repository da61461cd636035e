#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>
#include <utility>

namespace norav::tests {

// Gives the first `good` bytes of a text, then fails as a device does: errno set, the read refused.
class FailingInput : public std::streambuf {
  public:
    FailingInput(std::string text, std::size_t good) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + std::min(good, text_.size()));
    }

  protected:
    int_type underflow() override {
        errno = EIO;
        throw std::ios_base::failure("injected read error");
    }

  private:
    std::string text_;
};

}  // namespace norav::tests
