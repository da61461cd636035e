/*
 * Builds temporary file names, reads the writer's process id back out of them, and deletes the
 * files whose writer has ended. Builder and parser share one layout through the constants for the
 * marker, the host digits and the random letters, so a change to the order of the parts must be
 * made in both. The cleanup passes the names in one folder through the parser, then asks the
 * system about the process; doubt at either step keeps the file.
 */
#include "files/temporary_names.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <system_error>

namespace norav {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Marker = ".norav-";
constexpr std::size_t RandomLetters = 8;
constexpr std::size_t HostDigits = 8;
// Enough of the target's name to recognise it, short enough to leave room for the rest within a
// file name's 255 bytes.
constexpr std::size_t KeptNameBytes = 64;

long long This_process() {
#ifdef _WIN32
    return static_cast<long long>(GetCurrentProcessId());
#else
    return static_cast<long long>(::getpid());
#endif
}

// Eight hexadecimal digits of the computer's name (FNV-1a).
std::string Host_tag() {
    std::string host;
#ifdef _WIN32
    if (const char* name = std::getenv("COMPUTERNAME")) host = name;
#else
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0) host = name;
#endif
    std::uint32_t hash = 2166136261U;
    for (const unsigned char c : host) hash = (hash ^ c) * 16777619U;
    static constexpr char Hex[] = "0123456789abcdef";
    // Filled from the right, so a hash of 0x1a gives "0000001a": the parser counts on the fixed
    // width.
    std::string tag(HostDigits, '0');
    for (std::size_t i = 0; i < HostDigits; ++i)
        tag[HostDigits - 1 - i] = Hex[(hash >> (4 * i)) & 15U];
    return tag;
}

const std::string& Own_host_tag() {
    static const std::string tag = Host_tag();
    return tag;
}

// Whether the process may still be writing: a process that cannot be asked counts as running.
bool Is_running(long long process) {
    if (process == This_process()) return true;
#ifdef _WIN32
    const HANDLE handle =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    // Only this error says that no such process exists; a refused access, say, leaves it counted
    // as running.
    if (handle == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(handle, &code) == 0 || code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
#else
    // Signal 0 sends nothing and only checks; EPERM means the process exists under another user.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
#endif
}

bool All_of(std::string_view text, bool (*allowed)(char)) {
    return std::all_of(text.begin(), text.end(), allowed);
}

bool Is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool Is_letter_or_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string Temporary_name_for(const fs::path& target) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 pick{std::random_device{}()};
    std::string kept = target.filename().string();
    if (kept.size() > KeptNameBytes) {
        // Cut before a character, not inside the bytes of one.
        std::size_t end = KeptNameBytes;
        while (end > 0 && (static_cast<unsigned char>(kept[end]) & 0xC0U) == 0x80U) --end;
        // With a three-byte character at bytes 63 to 65, kept[64] continues it and kept[63] starts
        // it, so 63 bytes stay.
        kept.resize(end);
    }
    std::string random(RandomLetters, 'x');
    for (char& c : random) c = Letters[pick() % (sizeof Letters - 1)];
    return "." + kept + std::string(Marker) + std::to_string(This_process()) + "-" +
           Own_host_tag() + "-" + random;
}

std::optional<long long> Temporary_file_writer(std::string_view name) {
    // The last marker counts, since the target's own name may contain one; the parts written after
    // it hold no dot.
    const std::size_t marker = name.rfind(Marker);
    if (name.empty() || name[0] != '.' || marker == std::string_view::npos || marker == 0) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(marker + Marker.size());
    const std::size_t dash = rest.find('-');
    // For "4321-0123abcd-Ab3dEf9h" dash is 4 and the size 4 + 1 + 8 + 1 + 8 = 22; the exact size
    // keeps the fixed offsets below in range.
    if (dash == std::string_view::npos ||
        rest.size() != dash + 1 + HostDigits + 1 + RandomLetters) {
        return std::nullopt;
    }
    const std::string_view process = rest.substr(0, dash);
    const std::string_view host = rest.substr(dash + 1, HostDigits);
    const std::string_view random = rest.substr(dash + 1 + HostDigits + 1);
    if (rest[dash + 1 + HostDigits] != '-' || host != Own_host_tag() ||
        !All_of(random, Is_letter_or_digit) || !All_of(host, Is_hex)) {
        return std::nullopt;
    }
    long long id = 0;
    const auto [end, error] = std::from_chars(process.data(), process.data() + process.size(), id);
    // The whole part must be a number as std::to_string writes it: "12a" stops early and "012" is
    // refused. An empty part already fails in from_chars, before process[0] is read.
    if (error != std::errc() || end != process.data() + process.size() || id <= 0 ||
        process[0] == '0') {
        return std::nullopt;
    }
    return id;
}

void Remove_leftover_temporary_files(const fs::path& folder) noexcept {
    std::error_code error;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    // Stepped with an error code: the range loop's increment would throw.
    for (fs::directory_iterator entries(where, error), end; !error && entries != end;
         entries.increment(error)) {
        const fs::path& path = entries->path();
        const std::optional<long long> writer = Temporary_file_writer(path.filename().string());
        // An id since given to a new process counts as running, so that leftover stays until a
        // later call finds the id free.
        if (!writer || Is_running(*writer)) continue;
        // Only a plain file goes: never a link, a folder or a device.
        std::error_code ignored;
        if (!fs::is_regular_file(fs::symlink_status(path, ignored))) continue;
        fs::remove(path, ignored);
    }
}

}  // namespace norav
