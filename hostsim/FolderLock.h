// An advisory lock (flock) on a folder, which a project save holds while it checks the file it is
// about to replace and renames its new file over it: two saves into one folder (two tessera-host
// processes) take turns there, so the second sees the first's file and refuses instead of silently
// replacing it. Held for that moment only (the writing happens before); released when the object
// goes. A program that does not take the lock is not held off.
//
// Failures: Acquire answers false with `error` set when another holder keeps the lock past
// MaxLockWaitMilliseconds. A folder that cannot be locked at all (not readable, a share without
// locks) is not locked: Acquire answers true and Held () false, and the save relies on its check.
#pragma once

#include <string>

namespace HostSim {

constexpr int MaxLockWaitMilliseconds = 5000;

class FolderLock {
public:
    FolderLock () = default;
    ~FolderLock ();
    FolderLock (const FolderLock&) = delete;
    FolderLock& operator= (const FolderLock&) = delete;

    bool Acquire (const std::string& folder, std::string* error);
    bool Held () const { return fd >= 0; }

private:
    int fd = -1;
};

}   // namespace HostSim
