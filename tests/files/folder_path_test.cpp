#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "files/private_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

// An absolute path, whose first parts are a drive on Windows ("C:", then "C:\"): the folders
// below it are made, and made again without complaint. Built for Windows too, and run under Wine.
TEST(FolderPath, FoldersBelowAnAbsolutePathAreMadeOnEveryPlatform) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path top =
        fs::absolute(fs::temp_directory_path()) / ("norav-folder-path-" + std::to_string(stamp));
    const fs::path folder = top / "data" / "NORAV_Zorevudo";
    ASSERT_TRUE(folder.has_root_path());
    EXPECT_NO_THROW(Make_private_folder(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_NO_THROW(Make_private_folder(folder));
    fs::remove_all(top);
}

}  // namespace
}  // namespace norav::tests
