#include "results/report_file.hpp"

#include <string>

#include "ui/atomic_file.hpp"

namespace norav {

void Save_report_file(const std::filesystem::path& path, std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') {
            bytes += "\r\n";
        } else {
            bytes += c;
        }
    }
    Write_file_atomically(path, bytes);
}

}  // namespace norav
