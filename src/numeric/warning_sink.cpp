/*
 * Keeps one process-wide warning handler behind a mutex; installing swaps it, and showing a
 * warning calls a copy.
 */
#include "numeric/warning_sink.hpp"

#include <mutex>
#include <utility>

namespace norav {

namespace {
std::mutex& Handler_mutex() {
    static std::mutex m;
    return m;
}
WarningHandler& Handler() {
    static WarningHandler h;
    return h;
}
}  // namespace

WarningHandler Set_warning_handler(WarningHandler handler) {
    std::lock_guard<std::mutex> lock(Handler_mutex());
    return std::exchange(Handler(), std::move(handler));
}

void Show_warning(const std::string& message) {
    WarningHandler h;
    {
        // The lock ends before the call, so a handler may itself call Set_warning_handler without
        // deadlock.
        std::lock_guard<std::mutex> lock(Handler_mutex());
        h = Handler();
    }
    if (h) h(message);
}

}  // namespace norav
