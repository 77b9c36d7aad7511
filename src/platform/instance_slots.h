// Numbered places for the program's running instances, so that each opens somewhere else.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace trazeline {

/// One lock file per number in a folder (the user's runtime folder by default). Take() holds
/// the lowest free number until Release() or the end of the object; a lock left by an instance
/// that crashed is stale and taken over, so nothing outlives the instances themselves.
class InstanceSlots {
public:
    explicit InstanceSlots(QString folder = DefaultFolder());
    ~InstanceSlots();
    InstanceSlots(const InstanceSlots&) = delete;
    InstanceSlots& operator=(const InstanceSlots&) = delete;

    /// The number held, taking the lowest free one first (0 for the only instance running).
    /// Gives 0 without holding anything when the folder cannot be used.
    int Take();
    void Release();

    static QString DefaultFolder();
    /// Numbers tried before giving up and sharing the last one.
    static constexpr int Count = 10;

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    int slot_ = -1;
};

} // namespace trazeline
