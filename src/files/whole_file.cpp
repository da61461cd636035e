/*
 * Constructs, writes and commits in that order; a throw on the way discards the new file.
 */
#include "files/whole_file.hpp"

#include "files/replacement_file.hpp"

namespace norav {

void Write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    ReplacementFile file(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace norav
