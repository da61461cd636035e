#pragma once

#include <QLockFile>
#include <QPoint>
#include <QString>
#include <memory>

namespace norav {

// Which running instance of the program this is: the lowest free number, 0 for the first. Each
// instance holds a lock file for its number in the folder for as long as the object lives; the
// lock of an instance that died goes stale and is taken over.
class InstanceSlot {
  public:
    static constexpr int SlotCount = 8;

    // Without a free number (or a folder to hold the locks) the number is 0.
    explicit InstanceSlot(const QString& lockFolder);

    int Number() const { return number_; }

  private:
    std::unique_ptr<QLockFile> lock_;
    int number_ = 0;
};

// The folder for the instances' locks: the user's runtime folder, else the temporary folder.
QString Instance_lock_folder();

// How far from the centre the windows of the instance with that number are placed: one title
// bar's height down and to the right for each instance before it.
QPoint Instance_offset(int number);

}  // namespace norav
