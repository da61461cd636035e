#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace norav {

// For a program that wants it (the batch scorer): from now on SIGINT, SIGTERM, SIGHUP, SIGQUIT
// and SIGPIPE (unless ignored) remove the named temporary file of the ReplacementFile being
// written before the signal ends the process as it would have, and SIGXFSZ is ignored, so that
// a file grown past its limit is a write error that the run reports. Then one ReplacementFile
// at a time. A program that does not call it keeps its own signal handling; a named temporary
// file left by a signal is removed by a later write into that folder.
void Remove_temporary_file_on_ending_signals();

namespace detail {

// Holds the ending signals back while a temporary file is named, renamed or removed, so that a
// handler never misses a name nor removes one that has become the target's.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

#ifndef _WIN32
  private:
    sigset_t saved_{};  // the thread's mask before
#endif
};

// The named temporary file that a handler removes (the text must outlive the registration), or
// none.
void Register_temporary_file(const char* path) noexcept;
void Unregister_temporary_file(const char* path) noexcept;  // when it is the one registered

}  // namespace detail

}  // namespace norav
