#pragma once

#include <clocale>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "support/temp_folder.hpp"
#ifndef _WIN32
#include "support/run_process.hpp"
#endif

namespace norav::tests {

// Puts the whole process under ps_AF.UTF-8, whose decimal point ("\xd9\xab") is two bytes long,
// compiled into a temporary folder with localedef; the C locale comes back at the end. Ready()
// says whether the locale could be built and taken.
class ScopedMultibyteDecimalLocale {
  public:
#ifdef _WIN32
    // Such a locale is built with glibc's localedef; elsewhere the tests that need it skip.
    static constexpr bool Available = false;
    ScopedMultibyteDecimalLocale() : folder_("norav-locale") {}
    ~ScopedMultibyteDecimalLocale() = default;
#else
    static constexpr bool Available = true;
    ScopedMultibyteDecimalLocale() : folder_("norav-locale") {
        const std::filesystem::path target = folder_.Path() / "ps_AF.UTF-8";
        ProgramRun run;
        run.Program = "localedef";
        run.Args = {"-i", "ps_AF", "-f", "UTF-8", target.string()};
        run.StdoutFile = folder_.Path() / "localedef.out";
        run.StderrFile = run.StdoutFile.string() + ".err";
        // localedef warns about the definition and still writes it; success is judged below. A
        // localedef that cannot be started leaves the locale unbuilt, which Ready() tells.
        try {
            (void)Run_program(run);
        } catch (const std::exception&) {
        }
        const char* old = std::getenv("LOCPATH");
        if (old != nullptr) old_locpath_ = old;
        had_locpath_ = old != nullptr;
        ::setenv("LOCPATH", folder_.Path().c_str(), 1);
        ready_ = std::setlocale(LC_ALL, "ps_AF.UTF-8") != nullptr &&
                 std::string(std::localeconv()->decimal_point).size() > 1;
    }
    ~ScopedMultibyteDecimalLocale() {
        std::setlocale(LC_ALL, "C");
        if (had_locpath_) {
            ::setenv("LOCPATH", old_locpath_.c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
    }
#endif
    ScopedMultibyteDecimalLocale(const ScopedMultibyteDecimalLocale&) = delete;
    ScopedMultibyteDecimalLocale& operator=(const ScopedMultibyteDecimalLocale&) = delete;

    bool Ready() const { return ready_; }

  private:
    TempFolder folder_;
    std::string old_locpath_;
    bool had_locpath_ = false;
    bool ready_ = false;
};

}  // namespace norav::tests
