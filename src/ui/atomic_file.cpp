/*
 * Passes the write to Write_whole_file and rethrows its FileWriteError as a FileError, worded by
 * whether creating or writing failed; other exceptions pass through unchanged.
 */
#include "ui/atomic_file.hpp"

#include <string>

#include "files/file_write_error.hpp"
#include "files/whole_file.hpp"
#include "ui/file_error.hpp"

namespace norav {

void Write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    try {
        Write_whole_file(path, bytes);
    } catch (const FileWriteError& e) {
        const char* what =
            e.Step() == FileStep::Create ? "Cannot create file " : "Cannot write file ";
        throw FileError(what + path.string() + ": " + e.Reason());
    }
}

}  // namespace norav
