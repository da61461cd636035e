#include "results/report_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "worksheet/file_error.hpp"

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
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        throw FileError("Cannot create file " + path.string() + ": " + std::strerror(errno));
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        throw FileError("Cannot write file " + path.string() + ": " + std::strerror(errno));
    }
}

}  // namespace norav
