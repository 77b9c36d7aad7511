// Numbered places for running instances, held with lock files.
#include "platform/instance_slots.h"

#include "platform/os.h"

#include <QDir>
#include <QLockFile>

namespace trazeline {

InstanceSlots::InstanceSlots(QString folder) : folder_(std::move(folder)) {}

InstanceSlots::~InstanceSlots() = default;

QString InstanceSlots::DefaultFolder() {
    const QString runtime = os::RuntimeFolder();
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

int InstanceSlots::Take() {
    if (slot_ >= 0) {
        return slot_;
    }
    for (int n = 0; n < Count; ++n) {
        auto lock = std::make_unique<QLockFile>(
            QDir(folder_).filePath(QStringLiteral("trazeline-window-%1.lock").arg(n)));
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            slot_ = n;
            return slot_;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            return 0; // the folder cannot hold locks: behave as the only instance
        }
    }
    return Count - 1;
}

void InstanceSlots::Release() {
    lock_.reset();
    slot_ = -1;
}

} // namespace trazeline
