#include "app/instance_slot.hpp"

#include <QDir>
#include <QStandardPaths>

namespace norav {

InstanceSlot::InstanceSlot(const QString& lockFolder) {
    for (int number = 0; number < SlotCount; ++number) {
        auto lock = std::make_unique<QLockFile>(
            QDir(lockFolder)
                .filePath(QStringLiteral(NORAV_PROGRAM_NAME "-instance-%1.lock").arg(number)));
        // A lock is stale only when its process has gone, however long it has been held.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            number_ = number;
            return;
        }
    }
}

QString Instance_lock_folder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QPoint Instance_offset(int number) {
    constexpr int Step = 32;
    return {Step * number, Step * number};
}

}  // namespace norav
