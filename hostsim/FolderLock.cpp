/*
 * Acquire opens the folder and tries a non-blocking exclusive flock every 10 ms until it succeeds
 * or MaxLockWaitMilliseconds pass. The held descriptor in `fd` is the lock, and the destructor's
 * close drops it.
 */
#include "FolderLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace HostSim {

FolderLock::~FolderLock ()
{
    if (fd >= 0)
        ::close (fd);   // releases the lock
}

bool FolderLock::Acquire (const std::string& folder, std::string* error)
{
    const int dir = ::open (folder.c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is not an error: the answer is true and Held stays false.
    if (dir < 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now () + std::chrono::milliseconds (MaxLockWaitMilliseconds);
    for (;;) {
        if (::flock (dir, LOCK_EX | LOCK_NB) == 0) {
            fd = dir;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {   // no locks here: the check alone
            ::close (dir);
            return true;
        }
        // The message shows whole seconds; 5000 ms gives "5 seconds".
        if (std::chrono::steady_clock::now () >= deadline) {
            ::close (dir);
            *error = "another save into " + folder + " held its lock for " +
                     std::to_string (MaxLockWaitMilliseconds / 1000) + " seconds";
            return false;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

}   // namespace HostSim
