/*
 * Tests saving through a temporary file: which names count as temporary, which leftovers a save
 * clears from its folder, and that a finished write leaves just its target. The file tests work in
 * a TempFolder of their own and compare the names found there afterwards.
 */
#include "ui/atomic_file.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

// A set, because a directory is iterated in no fixed order. It takes entries of the folder itself
// and does not descend.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Exactly nine digits must follow the marker and end the name: 012345678 passes, while eight
// digits, ten digits or a suffix fail. The marker may also occur earlier in the name, as in the
// third case.
TEST(AtomicFile, KnowsItsOwnTemporaryNames) {
    const struct {
        const char* Name;
        bool Own;
    } cases[] = {
        {"results.txt.norav-save-012345678", true},
        {"NORAV_Zorevudo.txt.norav-save-999999999", true},
        {"a.norav-save-x.norav-save-000000001", true},
        {".norav-save-012345678", false},  // no target's name before it
        {"results.txt.norav-save-01234567", false},
        {"results.txt.norav-save-0123456789", false},
        {"results.txt.norav-save-01234567x", false},
        {"results.txt.norav-save-012345678.txt", false},
        {"results.txt.tmp123456", false},
        {"results.txt", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Is_temporary_file_name(c.Name), c.Own) << c.Name;
    }
}

// A save killed midway leaves its temporary file; the next save into that folder, whatever file
// it writes, removes it. Nothing else goes: other names, links, folders, younger temporary files
// (a save in progress, perhaps by another instance), nor anything in folders below.
TEST(AtomicFile, TheNextSaveRemovesOnlyLeftoversOfEarlierRuns) {
    const TempFolder temp("norav-atomic");
    const fs::path& folder = temp.Path();
    const fs::file_time_type before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto leftover = [&](const std::string& name) {
        // The time is set after the write, which would otherwise renew it.
        fs::last_write_time(temp.Write(name, "part of"), before);
    };
    leftover("results.txt.norav-save-000000001");
    leftover("change-profile.png.norav-save-123456789");
    leftover("results.txt.tmp123456789");
    leftover("notes.norav-save-12345");
    // The name fits, but the file keeps its present time, so its age alone spares it.
    temp.Write("results.txt.norav-save-000000002", "being written now");
    fs::create_directory(folder / "old.norav-save-000000003");
    // Set back an hour like the leftovers, so that being a folder is what spares it, not its age.
    fs::last_write_time(folder / "old.norav-save-000000003", before);
    // The link points at a plain file an hour old: a check that followed links would take it for a
    // leftover.
    fs::create_symlink(folder / "results.txt.tmp123456789", folder / "link.norav-save-000000004");
    fs::create_directory(folder / "below");
    fs::last_write_time(temp.Write("below/x.norav-save-000000005", ""), before);

    Write_file_atomically(folder / "other.txt", "new");

    // Eight entries were made above; the two with a fitting name and an old time go and other.txt
    // comes, which leaves seven.
    EXPECT_EQ(Names(folder), (std::set<std::string>{
                                 "results.txt.tmp123456789",
                                 "notes.norav-save-12345",
                                 "results.txt.norav-save-000000002",
                                 "old.norav-save-000000003",
                                 "link.norav-save-000000004",
                                 "below",
                                 "other.txt",
                             }));
    EXPECT_TRUE(fs::exists(folder / "below" / "x.norav-save-000000005"));
    EXPECT_EQ(Read_bytes(folder / "other.txt"), "new");
}

TEST(AtomicFile, AWriteLeavesNoTemporaryFile) {
    const TempFolder temp("norav-atomic");
    Write_file_atomically(temp.Path() / "a.txt", "one");
    // The first write makes the file, this one replaces an existing one.
    Write_file_atomically(temp.Path() / "a.txt", "two");
    EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"a.txt"});
    EXPECT_EQ(Read_bytes(temp.Path() / "a.txt"), "two");
}

}  // namespace
}  // namespace norav::tests
