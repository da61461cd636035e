#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace norav {

// A file written in place of another as a database commits: the bytes go to a new file in the
// target's folder, which takes the target's name only at Commit, once they are all on the disk.
// The name holds either what it held before or the whole new content, never a part, whatever
// the writing meets (a full disk, a signal, a kill), and two writers of one name leave one
// writer's content whole.
//
// - A symbolic link is followed: the file it leads to is replaced and the link stays.
// - An existing file is replaced only when this user could open it for writing, as a copy
//   would (the rename itself needs only the folder); the new file keeps its permissions and,
//   where the system lets this user give it, its owner and group. The group's permissions
//   are dropped when the group cannot be kept, so that no other group gains a look.
// - A new file gets the permissions of the umask.
// - On Linux the new file has no name until Commit (O_TMPFILE), so a killed writer leaves
//   nothing. Elsewhere, and where the file system has no unnamed files, it is named after the
//   target, this process and this computer (Temporary_name_for), and a later write into the
//   folder removes it when its writer no longer runs.
//
// Only regular files are replaced: a folder, a device or a FIFO of that name is refused.
// Every failure throws FileWriteError naming the target as given; nothing of this object is
// left on the disk after a failure or without Commit.
class ReplacementFile {
  public:
    explicit ReplacementFile(const std::filesystem::path& target);
    ~ReplacementFile();  // discards the new file unless committed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The new file, open for writing, for a writer that writes to a descriptor.
    int Descriptor() const { return descriptor_; }
    // A name that opens the new file, for a writer that opens it itself.
    const std::string& Write_name() const { return writeName_; }
    // The file that Commit replaces or makes: the target with its links followed.
    const std::filesystem::path& Replaced() const { return replaced_; }

    // Writes all the bytes at the descriptor's end.
    void Write(std::string_view bytes);

    // Makes what was written the target's content. After a failure the target is as it was.
    void Commit();

    // Removes the new file; the target stays as it was.
    void Discard() noexcept;

  private:
    void Fail(int error);  // discards, then throws FileStep::Write with the reason
    void Open_named(int mode);
    void Put_in_place();

    std::filesystem::path target_;    // as given, for messages
    std::filesystem::path replaced_;  // the target with its links followed
    std::string named_;               // the temporary file's name while it has one
    std::string writeName_;
    int descriptor_ = -1;
    bool unnamed_ = false;
};

}  // namespace norav
