#pragma once

#include <functional>
#include <string>
#include <utility>

namespace norav {

// The numerical routines raise one user-visible warning ("Too many steps") but must not depend
// on any window toolkit. They call Show_warning; the desktop program installs a handler that
// shows a modal box, the batch scorer one that writes to standard error, tests one that records.
using WarningHandler = std::function<void(const std::string&)>;

// Installs the handler (an empty one ignores warnings) and returns the previous one. Install it
// before any computation starts: calls to Show_warning from several threads share it.
WarningHandler Set_warning_handler(WarningHandler handler);

void Show_warning(const std::string& message);

// Installs a handler for as long as it lives, then puts the previous one back.
class ScopedWarningHandler {
  public:
    explicit ScopedWarningHandler(WarningHandler handler)
        : previous_(Set_warning_handler(std::move(handler))) {}
    ~ScopedWarningHandler() { Set_warning_handler(std::move(previous_)); }
    ScopedWarningHandler(const ScopedWarningHandler&) = delete;
    ScopedWarningHandler& operator=(const ScopedWarningHandler&) = delete;

  private:
    WarningHandler previous_;
};

}  // namespace norav
