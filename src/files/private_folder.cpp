#include "files/private_folder.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <system_error>

#include "files/file_write_error.hpp"

namespace norav {

void Make_private_folder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        // The root is never made; on Windows "C:" and "C:\" are a drive, which is no directory
        // to the C runtime's stat.
        if (made.relative_path().empty()) continue;
        std::error_code error;
        if (fs::is_directory(made, error)) continue;
#ifdef _WIN32
        fs::create_directory(made, error);
        std::error_code again;
        if (error && !fs::is_directory(made, again)) {
            throw FileWriteError(FileStep::Folder, folder, error.message());
        }
#else
        // Made with the mode itself, never widened later: no moment where others may look in.
        if (::mkdir(made.c_str(), 0700) != 0) {
            const int reason = errno;
            if (reason != EEXIST)
                throw FileWriteError(FileStep::Folder, folder, Error_text(reason));
            // Made by another meanwhile, or a file in the folder's place.
            if (!fs::is_directory(made, error)) {
                throw FileWriteError(FileStep::Folder, folder, Error_text(ENOTDIR));
            }
        }
#endif
    }
}

}  // namespace norav
