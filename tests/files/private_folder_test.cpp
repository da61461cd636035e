#include "files/private_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "files/file_write_error.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

// Every folder made is the user's alone, whatever the umask; one that exists keeps its mode; a
// file in the way is named with the system's reason.
TEST(PrivateFolder, MadeFoldersAreTheUsersAloneAndOthersStayAsTheyWere) {
    const TempFolder temp("norav-private");
    const mode_t umaskBefore = ::umask(0);
    const fs::path shared = temp.Path() / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all);
    Make_private_folder(shared / "data" / "program");
    temp.Write("plain-file", "x");
    std::string reason;
    try {
        Make_private_folder(temp.Path() / "plain-file" / "below");
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.Step(), FileStep::Folder);
        EXPECT_EQ(e.Path(), temp.Path() / "plain-file" / "below");
        reason = e.Reason();
    }
    ::umask(umaskBefore);
    EXPECT_EQ(fs::status(shared).permissions(), fs::perms::all);
    EXPECT_EQ(fs::status(shared / "data").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(shared / "data" / "program").permissions(), fs::perms::owner_all);
    EXPECT_EQ(reason, "Not a directory");
    EXPECT_NO_THROW(Make_private_folder(shared / "data" / "program"));
}

}  // namespace
}  // namespace norav::tests
