#include "files/ending_signals.hpp"

#ifndef _WIN32
#include <signal.h>  // sigaction and pthread_sigmask, which <csignal> need not declare
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace norav {

namespace {

#ifdef _WIN32
constexpr int EndingSignals[] = {SIGINT, SIGTERM};
#else
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
#endif

// A handler may read it.
std::atomic<const char*> pendingTemporary{nullptr};
std::atomic<bool> handlersInstalled{false};

void Remove_temporary_and_end(int signal) {
    const int saved = errno;
    if (const char* path = pendingTemporary.load()) {
#ifdef _WIN32
        std::remove(path);
#else
        ::unlink(path);
#endif
    }
    errno = saved;
    // The handler was reset to the default on entry, and the signal is not held: it ends the
    // process now, with the status a shell expects of it.
    std::raise(signal);
}

}  // namespace

void Remove_temporary_file_on_ending_signals() {
    if (handlersInstalled.exchange(true)) return;
#ifdef _WIN32
    for (const int signal : EndingSignals) {
        // What was ignored (a job started so) stays ignored.
        if (std::signal(signal, Remove_temporary_and_end) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
#else
    for (const int signal : EndingSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = Remove_temporary_and_end;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#endif
}

namespace detail {

#ifdef _WIN32
// Windows has no signal mask: the short spans of naming and renaming stay open there.
EndingSignalsHeld::EndingSignalsHeld() {}
EndingSignalsHeld::~EndingSignalsHeld() {}
#else
EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : EndingSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &saved_);
}
EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
#endif

void Register_temporary_file(const char* path) noexcept { pendingTemporary.store(path); }
void Unregister_temporary_file(const char* path) noexcept {
    pendingTemporary.compare_exchange_strong(path, nullptr);
}

}  // namespace detail

}  // namespace norav
