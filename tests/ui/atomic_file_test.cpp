/*
 * Writes into a scratch folder, then lists its names and reads the bytes back, so that what a
 * write leaves beside its target is checked as closely as the target itself. One test writes the
 * same file twice; the other makes two writes fail and compares the error texts, then looks again
 * at what was in the folder before.
 */
#include "ui/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.hpp"
#include "ui/file_error.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(AtomicFile, AWriteLeavesNoTemporaryFile) {
    const TempFolder temp("norav-atomic");
    Write_file_atomically(temp.Path() / "a.txt", "one");
    Write_file_atomically(temp.Path() / "a.txt", "two");
    // The whole set of names is compared, so a leftover fails the test whatever its name is.
    EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"a.txt"});
    EXPECT_EQ(Read_bytes(temp.Path() / "a.txt"), "two");
}

// The file layer's failures in the windows' words: a file that cannot be made, or one that is
// there and cannot be written, named with the system's reason.
TEST(AtomicFile, FailuresAreFileErrorsInTheWindowsWords) {
    const TempFolder temp("norav-atomic");
    temp.Write("plain-file", "x");
    fs::create_directory(temp.Path() / "folder");
    const struct {
        fs::path Path;
        std::string Message;
    } cases[] = {
        {temp.Path() / "plain-file" / "a.txt", "Cannot create file " +
                                                   (temp.Path() / "plain-file" / "a.txt").string() +
                                                   ": Not a directory"},
        {temp.Path() / "folder",
         "Cannot write file " + (temp.Path() / "folder").string() + ": Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            Write_file_atomically(c.Path, "new");
            // Reached only when no error was thrown; ADD_FAILURE does not end the test, so the
            // other case still runs.
            ADD_FAILURE() << "no FileError for " << c.Path;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
    EXPECT_EQ(Read_bytes(temp.Path() / "plain-file"), "x");
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"plain-file", "folder"}));
}

}  // namespace
}  // namespace norav::tests
